#include "server/sqlite_schema.h"

#include <sqlite3.h>

#include "server/rank_tree.h"
#include "server/score_store.h"
#include "server/sqlite_statement.h"

namespace {

// Version 1 had no replay mark; version 2 adds it and the index that keeps
// the ranking queries quick; version 3 keeps each entry's check value and the
// replay that confirmed it. A version 2 mark went on every entry with the
// replay's score and the name the uploader typed, so it proved nothing about
// the entry: those marks are taken off, the entries stay. Version 4 adds the
// counts that give places without counting rows (rank_tree.h).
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

// The statements of a trigger body that count the row `prefix` (NEW. or
// OLD.) in or out at every level.
std::string count_statements(const std::string& prefix, bool in) {
    const std::string key = rank_key_sql(prefix, false);
    std::string body;
    for (int level = 0; level < rank_levels; ++level) {
        const std::string bucket = key + " >> " + std::to_string(rank_shift(level));
        if (in)
            body += " INSERT INTO rank_counts (level, bucket, n) VALUES (" + std::to_string(level) +
                    ", " + bucket + ", 1) ON CONFLICT (level, bucket) DO UPDATE SET n = n + 1;";
        else
            body += " UPDATE rank_counts SET n = n - 1 WHERE level = " + std::to_string(level) +
                    " AND bucket = " + bucket + ";";
    }
    return body;
}

std::vector<std::string> upgrade_v4() {
    std::vector<std::string> statements = {
        // Every page and place is read along this index.
        "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (score DESC, id)",
        "DROP TABLE IF EXISTS rank_counts",
        "CREATE TABLE rank_counts (level INTEGER NOT NULL, bucket INTEGER NOT NULL,"
        " n INTEGER NOT NULL, PRIMARY KEY (level, bucket)) WITHOUT ROWID",
    };
    for (const std::string& fill : rank_fill_sql(false))
        statements.push_back(fill);
    statements.push_back("CREATE TRIGGER scores_count_insert AFTER INSERT ON scores BEGIN" +
                         count_statements("NEW.", true) + " END");
    statements.push_back("CREATE TRIGGER scores_count_delete AFTER DELETE ON scores BEGIN" +
                         count_statements("OLD.", false) + " END");
    statements.push_back(
        "CREATE TRIGGER scores_count_update AFTER UPDATE OF score, id ON scores"
        " BEGIN" +
        count_statements("OLD.", false) + count_statements("NEW.", true) + " END");
    return statements;
}

// A name's best entry again, after its rows changed: the higher score, then
// the earlier entry.
std::string best_again(const std::string& name) {
    return " DELETE FROM best_scores WHERE name = " + name +
           "; INSERT OR IGNORE INTO best_scores (name, score, id) SELECT name, score, id"
           " FROM scores WHERE name = " +
           name + " ORDER BY score DESC, id LIMIT 1;";
}

// Version 5 adds the indexes of the lists read by key: names folded to
// lower case (ASCII only, as SQLite's lower() folds) for the search, the
// confirmed entries in order of place, and best_scores, each name's best
// entry, which triggers keep in step with the rows.
const char* const upgrade_v5[] = {
    "CREATE INDEX IF NOT EXISTS scores_by_name ON scores (lower(name), score DESC, id)",
    "CREATE INDEX IF NOT EXISTS scores_confirmed ON scores (score DESC, id) WHERE verified = 1",
    "DROP TABLE IF EXISTS best_scores",
    "CREATE TABLE best_scores (name TEXT PRIMARY KEY, score INTEGER NOT NULL,"
    " id INTEGER NOT NULL)",
    "INSERT INTO best_scores (name, score, id) SELECT name, score, id FROM (SELECT name, score,"
    " id, row_number() OVER (PARTITION BY name ORDER BY score DESC, id) AS n FROM scores)"
    " WHERE n = 1",
    "CREATE INDEX best_by_rank ON best_scores (score DESC, id)",
    "CREATE TRIGGER scores_best_insert AFTER INSERT ON scores BEGIN"
    " INSERT INTO best_scores (name, score, id) VALUES (NEW.name, NEW.score, NEW.id)"
    " ON CONFLICT (name) DO UPDATE SET score = excluded.score, id = excluded.id"
    " WHERE excluded.score > best_scores.score"
    " OR (excluded.score = best_scores.score AND excluded.id < best_scores.id); END",
};

bool upgrade_from(sqlite3* db, int64_t version, std::string& error) {
    bool ok = true;
    if (version < 1)
        ok = sqlite_run(db, create_v1, error);
    if (ok && version < 2) {
        for (const char* sql : upgrade_v2)
            ok = ok && sqlite_run(db, sql, error);
    }
    if (ok && version < 3) {
        for (const char* sql : upgrade_v3)
            ok = ok && sqlite_run(db, sql, error);
    }
    if (ok && version < 4) {
        for (const std::string& sql : upgrade_v4())
            ok = ok && sqlite_run(db, sql.c_str(), error);
    }
    if (ok && version < 5) {
        for (const char* sql : upgrade_v5)
            ok = ok && sqlite_run(db, sql, error);
        const std::string deleted =
            "CREATE TRIGGER scores_best_delete AFTER DELETE ON scores"
            " BEGIN" +
            best_again("OLD.name") + " END";
        const std::string updated =
            "CREATE TRIGGER scores_best_update AFTER UPDATE OF name, score, id ON scores BEGIN" +
            best_again("OLD.name") + best_again("NEW.name") + " END";
        ok = ok && sqlite_run(db, deleted.c_str(), error) && sqlite_run(db, updated.c_str(), error);
    }
    if (ok && version < score_schema_version) {
        const std::string set_version =
            "PRAGMA user_version = " + std::to_string(score_schema_version);
        ok = sqlite_run(db, set_version.c_str(), error);
    }
    return ok;
}

}  // namespace

bool sqlite_upgrade(sqlite3* db, std::string& error) {
    if (!sqlite_run(db, "BEGIN IMMEDIATE", error))
        return false;
    int64_t version = 0;
    {
        sqlite_statement query(db, "PRAGMA user_version");
        if (!query.ready() || query.step() != SQLITE_ROW) {
            error = query.message();
            std::string ignored;
            sqlite_run(db, "ROLLBACK", ignored);
            return false;
        }
        version = query.integer(0);
    }
    if (version > score_schema_version) {
        error = "the database was written by a newer version of the server (schema " +
                std::to_string(version) + ")";
        std::string ignored;
        sqlite_run(db, "ROLLBACK", ignored);
        return false;
    }
    if (upgrade_from(db, version, error))
        return sqlite_run(db, "COMMIT", error);
    std::string ignored;
    sqlite_run(db, "ROLLBACK", ignored);
    return false;
}
