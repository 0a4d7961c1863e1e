/*
 * Picks the store implementation from a --db value by its scheme prefix. It also holds helpers
 * that both stores share: ASCII case folding of names, the exclusive upper bound of a byte-order
 * prefix range, and the test for the name-search list kinds.
 */
#include "server/score_store.h"

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

std::unique_ptr<score_store> make_score_store(const std::string& db, std::string& error) {
    // compare(0, 7, ...) on a shorter text compares only what is there and so differs, which means
    // "sqlite" without the colon falls through to the error.
    if (db.compare(0, 7, "sqlite:") == 0) {
        const std::string path = db.substr(7);
        if (path.empty()) {
            error = "--db sqlite: needs a file name after the colon";
            return nullptr;
        }
        return std::unique_ptr<score_store>(new sqlite_store(path));
    }
    if (db.compare(0, 13, "postgresql://") == 0 || db.compare(0, 11, "postgres://") == 0)
        return std::unique_ptr<score_store>(new postgres_store(db));
    error = "--db takes sqlite:PATH or postgresql://...; '" + db + "' is neither";
    return nullptr;
}

std::string folded_name(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool prefix_end(const std::string& prefix, std::string& end) {
    end = prefix;
    // A trailing 255 byte cannot be raised by one, so it is dropped and the byte before it is
    // raised instead: "ab\xff" gives "ac".
    while (!end.empty() && static_cast<unsigned char>(end.back()) == 255)
        end.pop_back();
    if (end.empty())
        return false;
    end.back() = static_cast<char>(static_cast<unsigned char>(end.back()) + 1);
    return true;
}

bool is_name_search(list_kind kind) {
    return kind == list_kind::name_prefix || kind == list_kind::name_exact;
}
