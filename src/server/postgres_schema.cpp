#include "server/postgres_schema.h"

#include <exception>

#include "server/rank_tree.h"
#include "server/score_store.h"

namespace {

// Taken by every process that opens the store, so two servers starting at
// once do not both create or upgrade the schema.
const long long schema_lock_key = 7676001;

const char* const create_v1[] = {
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS scores ("
    " id BIGSERIAL PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " email TEXT NOT NULL,"
    " rand INTEGER NOT NULL,"
    " address TEXT NOT NULL,"
    " submitted BIGINT NOT NULL,"
    " UNIQUE (name, score, rand))",
};
const char* const upgrade_v2[] = {
    "ALTER TABLE scores ADD COLUMN verified BOOLEAN NOT NULL DEFAULT FALSE",
    "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (score DESC, id)",
};
// Each entry's check value and the replay that confirmed it. The marks of
// version 2 went on every entry with the replay's score and the uploader's
// typed name, so they proved nothing about the entry: taken off, the entries
// stay.
const char* const upgrade_v3[] = {
    "ALTER TABLE scores ADD COLUMN IF NOT EXISTS check_value TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE scores ADD COLUMN IF NOT EXISTS replay BYTEA",
    "ALTER TABLE scores ADD COLUMN IF NOT EXISTS replay_hash TEXT",
    "CREATE UNIQUE INDEX IF NOT EXISTS scores_by_replay ON scores (replay_hash)",
    "UPDATE scores SET verified = FALSE WHERE replay IS NULL",
};

// The trigger function that counts a row in or out at every level
// (rank_tree.h); the levels go in order, so two inserts lock their counts in
// the same order and never wait for each other in a circle.
std::string count_function() {
    const std::string levels =
        "generate_series(0, " + std::to_string(rank_last_level) + ") AS l(level)";
    const std::string shift = " >> (" + std::to_string(rank_shift(0)) + " - " +
                              std::to_string(rank_fanout_bits) + " * l.level)";
    return "CREATE OR REPLACE FUNCTION scores_count_rows() RETURNS trigger LANGUAGE plpgsql AS $$"
           " BEGIN"
           " IF TG_OP <> 'INSERT' THEN"
           " UPDATE rank_counts c SET n = c.n - 1 FROM " +
           levels + " WHERE c.level = l.level AND c.bucket = " + rank_key_sql("OLD.", true) +
           shift +
           ";"
           " END IF;"
           " IF TG_OP <> 'DELETE' THEN"
           " INSERT INTO rank_counts (level, bucket, n) SELECT l.level, " +
           rank_key_sql("NEW.", true) + shift + ", 1 FROM " + levels +
           " ORDER BY l.level ON CONFLICT (level, bucket) DO UPDATE SET n = rank_counts.n + 1;"
           " END IF;"
           " RETURN NULL;"
           " END $$";
}

// A page of the hall of fame in one call: the walk down the counts to the
// entry at place `start_at` (rank_tree.h), then the page from it on. One
// statement, so one round trip and plans the session keeps; STABLE, so it
// reads in the snapshot of the statement that calls it.
std::string page_function() {
    const std::string bits = std::to_string(rank_fanout_bits);
    return "CREATE OR REPLACE FUNCTION scores_page(start_at BIGINT, wanted INTEGER)"
           " RETURNS TABLE (name TEXT, score INTEGER, submitted BIGINT, verified BOOLEAN,"
           " id BIGINT) LANGUAGE plpgsql STABLE AS $$"
           " #variable_conflict use_column\n"
           " DECLARE"
           " remaining BIGINT := start_at; first_bucket BIGINT := 0;"
           " end_bucket BIGINT := " +
           std::to_string(int64_t(1) << (63 - rank_shift(0))) +
           "; chosen BIGINT; c RECORD; block_score INTEGER; block_id BIGINT; start_id BIGINT;"
           " got BIGINT;"
           " BEGIN"
           " IF start_at < 0 OR wanted <= 0 THEN RETURN; END IF;"
           // The first page, the one asked for most: no walk needed.
           " IF start_at = 0 THEN"
           " RETURN QUERY SELECT s.name, s.score, s.submitted, s.verified, s.id FROM scores s"
           " ORDER BY s.score DESC, s.id LIMIT wanted;"
           " RETURN;"
           " END IF;"
           " FOR lvl IN 0.." +
           std::to_string(rank_last_level) +
           " LOOP"
           " chosen := NULL;"
           " FOR c IN SELECT r.bucket, r.n FROM rank_counts r WHERE r.level = lvl"
           " AND r.bucket >= first_bucket AND r.bucket < end_bucket AND r.n > 0 ORDER BY r.bucket"
           " LOOP"
           " IF remaining < c.n THEN chosen := c.bucket; EXIT; END IF;"
           " remaining := remaining - c.n;"
           " END LOOP;"
           " IF chosen IS NULL THEN RETURN; END IF;"
           " first_bucket := chosen << " +
           bits + "; end_bucket := (chosen + 1) << " + bits +
           ";"
           " END LOOP;"
           " block_score := " +
           std::to_string(rank_max_score) +
           " - (first_bucket >> 32);"
           " block_id := first_bucket & 4294967295;"
           " SELECT s.id INTO start_id FROM scores s WHERE s.score = block_score"
           " AND s.id >= block_id AND s.id < block_id + " +
           std::to_string(1 << rank_fanout_bits) +
           " ORDER BY s.score DESC, s.id LIMIT 1 OFFSET remaining;"
           " IF start_id IS NULL THEN RETURN; END IF;"
           " RETURN QUERY SELECT s.name, s.score, s.submitted, s.verified, s.id FROM scores s"
           " WHERE s.score = block_score AND s.id >= start_id ORDER BY s.score DESC, s.id"
           " LIMIT wanted;"
           " GET DIAGNOSTICS got = ROW_COUNT;"
           " IF got < wanted THEN"
           " RETURN QUERY SELECT s.name, s.score, s.submitted, s.verified, s.id FROM scores s"
           " WHERE s.score < block_score ORDER BY s.score DESC, s.id LIMIT wanted - got;"
           " END IF;"
           " END $$";
}

// The counts that give places without counting rows, filled from the rows
// while no other process writes any.
std::vector<std::string> upgrade_v4() {
    std::vector<std::string> statements = {
        "LOCK TABLE scores IN SHARE ROW EXCLUSIVE MODE",
        // Every page and place is read along this index.
        "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (score DESC, id)",
        // Counting a million entries by bucket fits in memory this way; the
        // setting ends with the transaction.
        "SET LOCAL work_mem = '256MB'",
        "DROP TABLE IF EXISTS rank_counts",
        "CREATE TABLE rank_counts (level INTEGER NOT NULL, bucket BIGINT NOT NULL,"
        " n BIGINT NOT NULL)",
    };
    for (const std::string& fill : rank_fill_sql(true))
        statements.push_back(fill);
    // The key's index is made once the counts are in: quicker than keeping
    // it up row by row.
    statements.push_back("ALTER TABLE rank_counts ADD PRIMARY KEY (level, bucket)");
    statements.push_back(count_function());
    statements.push_back(page_function());
    statements.push_back("DROP TRIGGER IF EXISTS scores_count ON scores");
    statements.push_back(
        "CREATE TRIGGER scores_count AFTER INSERT OR DELETE OR UPDATE OF score, id ON scores"
        " FOR EACH ROW EXECUTE PROCEDURE scores_count_rows()");
    // The planner's figures for the new table, so its first queries take
    // the index.
    statements.push_back("ANALYZE rank_counts");
    return statements;
}

// Version 5 adds the indexes of the lists read by key: names folded to lower
// case (ASCII only, under the "C" collation, as SQLite folds them) for the
// search, the confirmed entries in order of place, and best_scores, each
// name's best entry (the higher score, then the earlier entry), kept in step
// with the rows by a trigger; an insert replaces only a worse best, under the
// row lock of its upsert.
const char* const upgrade_v5[] = {
    "LOCK TABLE scores IN SHARE ROW EXCLUSIVE MODE",
    "CREATE INDEX IF NOT EXISTS scores_by_name ON scores (lower(name COLLATE \"C\"), score DESC,"
    " id)",
    "CREATE INDEX IF NOT EXISTS scores_confirmed ON scores (score DESC, id) WHERE verified",
    "DROP TABLE IF EXISTS best_scores",
    "CREATE TABLE best_scores (name TEXT PRIMARY KEY, score INTEGER NOT NULL, id BIGINT NOT NULL)",
    "INSERT INTO best_scores (name, score, id) SELECT DISTINCT ON (name) name, score, id"
    " FROM scores ORDER BY name, score DESC, id",
    "CREATE INDEX best_by_rank ON best_scores (score DESC, id)",
    "CREATE OR REPLACE FUNCTION scores_keep_best() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN"
    " IF TG_OP <> 'INSERT' THEN"
    " DELETE FROM best_scores WHERE name = OLD.name;"
    " INSERT INTO best_scores (name, score, id) SELECT s.name, s.score, s.id FROM scores s"
    " WHERE s.name = OLD.name ORDER BY s.score DESC, s.id LIMIT 1;"
    " END IF;"
    " IF TG_OP <> 'DELETE' THEN"
    " INSERT INTO best_scores (name, score, id) VALUES (NEW.name, NEW.score, NEW.id)"
    " ON CONFLICT (name) DO UPDATE SET score = EXCLUDED.score, id = EXCLUDED.id"
    " WHERE EXCLUDED.score > best_scores.score"
    " OR (EXCLUDED.score = best_scores.score AND EXCLUDED.id < best_scores.id);"
    " END IF;"
    " RETURN NULL;"
    " END $$",
    "DROP TRIGGER IF EXISTS scores_best ON scores",
    "CREATE TRIGGER scores_best AFTER INSERT OR DELETE OR UPDATE OF name, score, id ON scores"
    " FOR EACH ROW EXECUTE PROCEDURE scores_keep_best()",
    "ANALYZE best_scores",
};

// The place of an entry as a function, so a list reads its rows and their
// places in one statement.
std::string place_function() {
    return "CREATE OR REPLACE FUNCTION scores_place_before(BIGINT, BIGINT) RETURNS BIGINT"
           " LANGUAGE sql STABLE AS $$ " +
           postgres_places_before_sql() + " $$";
}

// The version of the schema in the database, 0 for an empty one.
int stored_version(pqxx::work& work) {
    pqxx::result rows = work.exec("SELECT version FROM schema_version");
    if (!rows.empty())
        return rows[0][0].as<int>();
    // A table made before the version row existed is version 1 (or 2, once
    // it has the mark).
    pqxx::result columns = work.exec(
        "SELECT count(*) FROM information_schema.columns"
        " WHERE table_name = 'scores' AND column_name = 'verified'");
    const int version = columns[0][0].as<int>() > 0 ? 2 : 1;
    work.exec_params("INSERT INTO schema_version (version) VALUES ($1)", version);
    return version;
}

}  // namespace

std::string postgres_places_before_sql() {
    const std::string sibling_mask = "~" + std::to_string((1 << rank_fanout_bits) - 1) + "::bigint";
    return "WITH b AS (SELECT l.level, " + rank_key_sql("e.", true) + " >> (" +
           std::to_string(rank_shift(0)) + " - " + std::to_string(rank_fanout_bits) +
           " * l.level) AS bucket FROM (SELECT $1::bigint AS score, $2::bigint AS id) AS e,"
           " generate_series(0, " +
           std::to_string(rank_last_level) +
           ") AS l(level))"
           " SELECT coalesce((SELECT sum(c.n) FROM b JOIN rank_counts c ON c.level = b.level"
           " AND c.bucket >= (b.bucket & " +
           sibling_mask +
           ") AND c.bucket < b.bucket), 0)"
           " + (SELECT count(*) FROM scores WHERE score = $1 AND id >= ($2::bigint & " +
           sibling_mask + ") AND id < $2)";
}

bool postgres_upgrade(pqxx::connection& connection, std::string& error) {
    try {
        pqxx::work work(connection);
        work.exec_params("SELECT pg_advisory_xact_lock($1)", schema_lock_key);
        for (const char* sql : create_v1)
            work.exec(sql);
        const int version = stored_version(work);
        if (version > score_schema_version) {
            error = "the database was written by a newer version of the server (schema " +
                    std::to_string(version) + ")";
            return false;
        }
        if (version < 2) {
            for (const char* sql : upgrade_v2)
                work.exec(sql);
        }
        if (version < 3) {
            for (const char* sql : upgrade_v3)
                work.exec(sql);
        }
        if (version < 4) {
            for (const std::string& sql : upgrade_v4())
                work.exec(sql);
        }
        if (version < 5) {
            for (const char* sql : upgrade_v5)
                work.exec(sql);
            work.exec(place_function());
        }
        work.exec_params("UPDATE schema_version SET version = $1",
                         static_cast<int>(score_schema_version));
        work.commit();
        return true;
    } catch (const std::exception& failure) {
        error = std::string("cannot set up the PostgreSQL schema: ") + failure.what();
        return false;
    }
}
