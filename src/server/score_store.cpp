#include "server/score_store.h"

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

std::unique_ptr<score_store> make_score_store(const std::string& db, std::string& error) {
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
