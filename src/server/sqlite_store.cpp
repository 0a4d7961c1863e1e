#include "server/sqlite_store.h"

#include <sqlite3.h>

namespace {

// A prepared statement that finalizes itself; every value is bound, never
// pasted into the SQL text.
class statement {
public:
    statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    ~statement() { sqlite3_finalize(stmt_); }
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;

    bool ready() const { return stmt_ != nullptr; }
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
    void bind_blob(int index, const std::string& bytes) {
        sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(stmt_); }
    int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) {
        const unsigned char* value = sqlite3_column_text(stmt_, column);
        return value ? std::string(reinterpret_cast<const char*>(value),
                                   static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                     : std::string();
    }
    std::string blob(int column) {
        const void* value = sqlite3_column_blob(stmt_, column);
        return value ? std::string(static_cast<const char*>(value),
                                   static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                     : std::string();
    }
    std::string message() const { return sqlite3_errmsg(db_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Version 1 had no replay mark; version 2 adds it and the index that keeps
// the ranking queries quick; version 3 keeps each entry's check value and the
// replay that confirmed it. A version 2 mark went on every entry with the
// replay's score and the name the uploader typed, so it proved nothing about
// the entry: those marks are taken off, the entries stay.
const char* const create_v1 =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " email TEXT NOT NULL,"
    " rand INTEGER NOT NULL,"
    " address TEXT NOT NULL,"
    " submitted INTEGER NOT NULL,"
    " UNIQUE (name, score, rand))";
const char* const upgrade_v2[] = {
    "ALTER TABLE scores ADD COLUMN verified INTEGER NOT NULL DEFAULT 0",
    "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (score DESC, id)",
};
const char* const upgrade_v3[] = {
    "ALTER TABLE scores ADD COLUMN check_value TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE scores ADD COLUMN replay BLOB",
    "ALTER TABLE scores ADD COLUMN replay_hash TEXT",
    "CREATE UNIQUE INDEX IF NOT EXISTS scores_by_replay ON scores (replay_hash)",
    "UPDATE scores SET verified = 0 WHERE replay IS NULL",
};

}  // namespace

sqlite_store::sqlite_store(const std::string& path) : path_(path) {}

sqlite_store::~sqlite_store() {
    close();
}

bool sqlite_store::run(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

bool sqlite_store::upgrade(std::string& error) {
    if (!run("BEGIN IMMEDIATE", error))
        return false;
    int64_t version = 0;
    {
        statement query(db_, "PRAGMA user_version");
        if (!query.ready() || query.step() != SQLITE_ROW) {
            error = query.message();
            run("ROLLBACK", error);
            return false;
        }
        version = query.integer(0);
    }
    if (version > score_schema_version) {
        error = "the database was written by a newer version of the server (schema " +
                std::to_string(version) + ")";
        std::string ignored;
        run("ROLLBACK", ignored);
        return false;
    }
    bool ok = true;
    if (version < 1)
        ok = run(create_v1, error);
    if (ok && version < 2) {
        for (const char* sql : upgrade_v2)
            ok = ok && run(sql, error);
    }
    if (ok && version < 3) {
        for (const char* sql : upgrade_v3)
            ok = ok && run(sql, error);
    }
    if (ok && version < score_schema_version)
        ok = run("PRAGMA user_version = 3", error);
    if (ok)
        return run("COMMIT", error);
    std::string ignored;
    run("ROLLBACK", ignored);
    return false;
}

bool sqlite_store::open(std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_)
        return true;
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = "cannot open the SQLite database " + path_ + ": " +
                (db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Another process (a backup, a second server by mistake) may hold the
    // file for a moment: wait for it rather than fail a submission.
    sqlite3_busy_timeout(db_, 5000);
    if (!run("PRAGMA journal_mode = WAL", error) || !run("PRAGMA synchronous = FULL", error) ||
        !upgrade(error)) {
        error = "cannot use the SQLite database " + path_ + ": " + error;
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

void sqlite_store::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_) {
        // Folds the log back into the file, so the file alone is complete.
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

bool sqlite_store::rank_of(int64_t id, int score, int64_t& rank, std::string& error) {
    statement query(db_,
                    "SELECT count(*) FROM scores WHERE score > ?1 OR (score = ?1 AND id < ?2)");
    if (!query.ready()) {
        error = query.message();
        return false;
    }
    query.bind(1, static_cast<int64_t>(score));
    query.bind(2, id);
    if (query.step() != SQLITE_ROW) {
        error = query.message();
        return false;
    }
    rank = query.integer(0) + 1;
    return true;
}

add_status sqlite_store::add(const stored_submission& entry, int64_t& rank, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) {
        error = "the store is closed";
        return add_status::failed;
    }
    statement insert(db_,
                     "INSERT OR IGNORE INTO scores"
                     " (name, score, email, rand, address, submitted, check_value)"
                     " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!insert.ready()) {
        error = insert.message();
        return add_status::failed;
    }
    insert.bind(1, entry.name);
    insert.bind(2, static_cast<int64_t>(entry.score));
    insert.bind(3, entry.email);
    insert.bind(4, static_cast<int64_t>(entry.rand));
    insert.bind(5, entry.address);
    insert.bind(6, entry.time);
    insert.bind(7, entry.check);
    if (insert.step() != SQLITE_DONE) {
        error = insert.message();
        return add_status::failed;
    }
    const bool added = sqlite3_changes(db_) == 1;
    statement find(db_, "SELECT id FROM scores WHERE name = ?1 AND score = ?2 AND rand = ?3");
    if (!find.ready()) {
        error = find.message();
        return add_status::failed;
    }
    find.bind(1, entry.name);
    find.bind(2, static_cast<int64_t>(entry.score));
    find.bind(3, static_cast<int64_t>(entry.rand));
    if (find.step() != SQLITE_ROW) {
        error = find.message();
        return add_status::failed;
    }
    if (!rank_of(find.integer(0), entry.score, rank, error))
        return add_status::failed;
    return added ? add_status::added : add_status::already_recorded;
}

bool sqlite_store::page(int64_t offset, int limit, std::vector<hall_entry>& entries, int64_t& total,
                        std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries.clear();
    if (!db_) {
        error = "the store is closed";
        return false;
    }
    statement count(db_, "SELECT count(*) FROM scores");
    if (!count.ready() || count.step() != SQLITE_ROW) {
        error = count.message();
        return false;
    }
    total = count.integer(0);
    statement query(db_,
                    "SELECT name, score, submitted, verified, id FROM scores"
                    " ORDER BY score DESC, id LIMIT ?1 OFFSET ?2");
    if (!query.ready()) {
        error = query.message();
        return false;
    }
    query.bind(1, static_cast<int64_t>(limit));
    query.bind(2, offset);
    int result;
    while ((result = query.step()) == SQLITE_ROW) {
        hall_entry entry;
        entry.rank = offset + static_cast<int64_t>(entries.size()) + 1;
        entry.name = query.text(0);
        entry.score = static_cast<int>(query.integer(1));
        entry.time = query.integer(2);
        entry.verified = query.integer(3) != 0;
        entry.id = query.integer(4);
        entries.push_back(entry);
    }
    if (result != SQLITE_DONE) {
        error = query.message();
        return false;
    }
    return true;
}

lookup_status sqlite_store::find_by_hash(const std::string& replay_hash, confirmed_replay& entry,
                                         std::string& error) {
    statement find(db_, "SELECT id, name, score FROM scores WHERE replay_hash = ?1");
    if (!find.ready()) {
        error = find.message();
        return lookup_status::failed;
    }
    find.bind(1, replay_hash);
    const int result = find.step();
    if (result == SQLITE_DONE)
        return lookup_status::missing;
    if (result != SQLITE_ROW) {
        error = find.message();
        return lookup_status::failed;
    }
    entry.id = find.integer(0);
    entry.name = find.text(1);
    entry.score = static_cast<int>(find.integer(2));
    entry.replay.clear();
    return lookup_status::found;
}

confirm_status sqlite_store::confirm_in_transaction(const replay_claim& claim,
                                                    const std::string& replay_hash,
                                                    const std::string& replay,
                                                    confirmed_replay& entry, std::string& error) {
    switch (find_by_hash(replay_hash, entry, error)) {
        case lookup_status::found:
            return confirm_status::replay_used;
        case lookup_status::failed:
            return confirm_status::failed;
        case lookup_status::missing:
            break;
    }
    statement find(db_,
                   "SELECT id, replay_hash IS NOT NULL FROM scores WHERE name = ?1 AND score = ?2"
                   " AND rand = ?3 AND (check_value = ?4 OR check_value = '')");
    if (!find.ready()) {
        error = find.message();
        return confirm_status::failed;
    }
    find.bind(1, claim.name);
    find.bind(2, static_cast<int64_t>(claim.score));
    find.bind(3, static_cast<int64_t>(claim.rand));
    find.bind(4, claim.check);
    const int result = find.step();
    if (result == SQLITE_DONE)
        return confirm_status::no_entry;
    if (result != SQLITE_ROW) {
        error = find.message();
        return confirm_status::failed;
    }
    entry.id = find.integer(0);
    entry.name = claim.name;
    entry.score = claim.score;
    entry.replay.clear();
    if (find.integer(1) != 0)
        return confirm_status::entry_has_one;
    statement update(db_,
                     "UPDATE scores SET verified = 1, check_value = ?1, replay = ?2,"
                     " replay_hash = ?3 WHERE id = ?4");
    if (!update.ready()) {
        error = update.message();
        return confirm_status::failed;
    }
    update.bind(1, claim.check);
    update.bind_blob(2, replay);
    update.bind(3, replay_hash);
    update.bind(4, entry.id);
    if (update.step() != SQLITE_DONE) {
        error = update.message();
        return confirm_status::failed;
    }
    return confirm_status::confirmed;
}

confirm_status sqlite_store::confirm(const replay_claim& claim, const std::string& replay_hash,
                                     const std::string& replay, confirmed_replay& entry,
                                     std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) {
        error = "the store is closed";
        return confirm_status::failed;
    }
    // One write transaction: a second server process on the same file sees
    // the whole confirmation or none of it.
    if (!run("BEGIN IMMEDIATE", error))
        return confirm_status::failed;
    const confirm_status status = confirm_in_transaction(claim, replay_hash, replay, entry, error);
    std::string ignored;
    if (status != confirm_status::confirmed) {
        run("ROLLBACK", ignored);
        return status;
    }
    if (!run("COMMIT", error)) {
        run("ROLLBACK", ignored);
        return confirm_status::failed;
    }
    return status;
}

lookup_status sqlite_store::replay_of(int64_t id, confirmed_replay& entry, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) {
        error = "the store is closed";
        return lookup_status::failed;
    }
    statement find(db_,
                   "SELECT name, score, replay FROM scores WHERE id = ?1 AND verified = 1"
                   " AND replay IS NOT NULL");
    if (!find.ready()) {
        error = find.message();
        return lookup_status::failed;
    }
    find.bind(1, id);
    const int result = find.step();
    if (result == SQLITE_DONE)
        return lookup_status::missing;
    if (result != SQLITE_ROW) {
        error = find.message();
        return lookup_status::failed;
    }
    entry.id = id;
    entry.name = find.text(0);
    entry.score = static_cast<int>(find.integer(1));
    entry.replay = find.blob(2);
    return lookup_status::found;
}

lookup_status sqlite_store::replay_by_hash(const std::string& replay_hash, confirmed_replay& entry,
                                           std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) {
        error = "the store is closed";
        return lookup_status::failed;
    }
    return find_by_hash(replay_hash, entry, error);
}

bool sqlite_store::email_of(const std::string& name, int score, int rand, std::string& email,
                            std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) {
        error = "the store is closed";
        return false;
    }
    statement find(db_, "SELECT email FROM scores WHERE name = ?1 AND score = ?2 AND rand = ?3");
    if (!find.ready()) {
        error = find.message();
        return false;
    }
    find.bind(1, name);
    find.bind(2, static_cast<int64_t>(score));
    find.bind(3, static_cast<int64_t>(rand));
    const int result = find.step();
    if (result != SQLITE_ROW) {
        error = result == SQLITE_DONE ? "no such entry" : find.message();
        return false;
    }
    email = find.text(0);
    return true;
}
