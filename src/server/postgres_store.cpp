#include "server/postgres_store.h"

#include <exception>
#include <pqxx/pqxx>

struct postgres_store::link {
    explicit link(const std::string& uri) : connection(uri) {}
    pqxx::connection connection;
};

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

const char* const rank_sql =
    "SELECT count(*) FROM scores WHERE score > $1 OR (score = $1 AND id < $2)";

}  // namespace

postgres_store::postgres_store(const std::string& uri) : uri_(uri) {}

postgres_store::~postgres_store() {
    close();
}

bool postgres_store::connected(std::string& error) {
    try {
        if (link_ && link_->connection.is_open())
            return true;
        link_.reset(new link(uri_));
        return true;
    } catch (const std::exception& failure) {
        link_.reset();
        error = std::string("cannot connect to PostgreSQL: ") + failure.what();
        return false;
    }
}

bool postgres_store::open(std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connected(error))
        return false;
    try {
        pqxx::work work(link_->connection);
        work.exec_params("SELECT pg_advisory_xact_lock($1)", schema_lock_key);
        for (const char* sql : create_v1)
            work.exec(sql);
        pqxx::result rows = work.exec("SELECT version FROM schema_version");
        int version = 0;
        if (rows.empty()) {
            // A table made before the version row existed is version 1.
            pqxx::result columns = work.exec(
                "SELECT count(*) FROM information_schema.columns"
                " WHERE table_name = 'scores' AND column_name = 'verified'");
            version = columns[0][0].as<int>() > 0 ? 2 : 1;
            work.exec_params("INSERT INTO schema_version (version) VALUES ($1)", version);
        } else {
            version = rows[0][0].as<int>();
        }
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
        work.exec_params("UPDATE schema_version SET version = $1",
                         static_cast<int>(score_schema_version));
        work.commit();
        return true;
    } catch (const std::exception& failure) {
        error = std::string("cannot set up the PostgreSQL schema: ") + failure.what();
        return false;
    }
}

void postgres_store::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
        if (link_)
            link_->connection.disconnect();
    } catch (const std::exception&) {
        // Closing a broken connection has nothing left to lose.
    }
    link_.reset();
}

add_status postgres_store::add(const stored_submission& entry, int64_t& rank, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connected(error))
        return add_status::failed;
    try {
        pqxx::work work(link_->connection);
        pqxx::result inserted = work.exec_params(
            "INSERT INTO scores (name, score, email, rand, address, submitted, check_value)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (name, score, rand) DO NOTHING",
            entry.name, entry.score, entry.email, entry.rand, entry.address,
            static_cast<long long>(entry.time), entry.check);
        const bool added = inserted.affected_rows() == 1;
        pqxx::result found =
            work.exec_params("SELECT id FROM scores WHERE name = $1 AND score = $2 AND rand = $3",
                             entry.name, entry.score, entry.rand);
        pqxx::result counted = work.exec_params(rank_sql, entry.score, found[0][0].as<long long>());
        rank = counted[0][0].as<long long>() + 1;
        work.commit();
        return added ? add_status::added : add_status::already_recorded;
    } catch (const std::exception& failure) {
        error = failure.what();
        return add_status::failed;
    }
}

bool postgres_store::page(int64_t offset, int limit, std::vector<hall_entry>& entries,
                          int64_t& total, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries.clear();
    if (!connected(error))
        return false;
    try {
        pqxx::read_transaction work(link_->connection);
        total = work.exec("SELECT count(*) FROM scores")[0][0].as<long long>();
        pqxx::result rows = work.exec_params(
            "SELECT name, score, submitted, verified, id FROM scores"
            " ORDER BY score DESC, id LIMIT $1 OFFSET $2",
            limit, static_cast<long long>(offset));
        for (const pqxx::row& row : rows) {
            hall_entry entry;
            entry.rank = offset + static_cast<int64_t>(entries.size()) + 1;
            entry.name = row[0].as<std::string>();
            entry.score = row[1].as<int>();
            entry.time = row[2].as<long long>();
            entry.verified = row[3].as<bool>();
            entry.id = row[4].as<long long>();
            entries.push_back(entry);
        }
        return true;
    } catch (const std::exception& failure) {
        entries.clear();
        error = failure.what();
        return false;
    }
}

lookup_status postgres_store::find_by_hash(const std::string& replay_hash, confirmed_replay& entry,
                                           std::string& error) {
    try {
        pqxx::read_transaction work(link_->connection);
        pqxx::result rows = work.exec_params(
            "SELECT id, name, score FROM scores WHERE replay_hash = $1", replay_hash);
        if (rows.empty())
            return lookup_status::missing;
        entry.id = rows[0][0].as<long long>();
        entry.name = rows[0][1].as<std::string>();
        entry.score = rows[0][2].as<int>();
        entry.replay.clear();
        return lookup_status::found;
    } catch (const std::exception& failure) {
        error = failure.what();
        return lookup_status::failed;
    }
}

confirm_status postgres_store::confirm(const replay_claim& claim, const std::string& replay_hash,
                                       const std::string& replay, confirmed_replay& entry,
                                       std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connected(error))
        return confirm_status::failed;
    switch (find_by_hash(replay_hash, entry, error)) {
        case lookup_status::found:
            return confirm_status::replay_used;
        case lookup_status::failed:
            return confirm_status::failed;
        case lookup_status::missing:
            break;
    }
    try {
        pqxx::work work(link_->connection);
        // The row is locked until the commit, so another process cannot give
        // the same entry a second replay in between.
        pqxx::result rows = work.exec_params(
            "SELECT id, replay_hash IS NOT NULL FROM scores WHERE name = $1 AND score = $2"
            " AND rand = $3 AND (check_value = $4 OR check_value = '') FOR UPDATE",
            claim.name, claim.score, claim.rand, claim.check);
        if (rows.empty())
            return confirm_status::no_entry;
        entry.id = rows[0][0].as<long long>();
        entry.name = claim.name;
        entry.score = claim.score;
        entry.replay.clear();
        if (rows[0][1].as<bool>())
            return confirm_status::entry_has_one;
        work.exec_params(
            "UPDATE scores SET verified = TRUE, check_value = $1, replay = $2, replay_hash = $3"
            " WHERE id = $4",
            claim.check, pqxx::binarystring(replay), replay_hash, static_cast<long long>(entry.id));
        work.commit();
        return confirm_status::confirmed;
    } catch (const pqxx::unique_violation&) {
        // Another process stored the same replay for another entry first.
        return find_by_hash(replay_hash, entry, error) == lookup_status::found
                   ? confirm_status::replay_used
                   : confirm_status::failed;
    } catch (const std::exception& failure) {
        error = failure.what();
        return confirm_status::failed;
    }
}

lookup_status postgres_store::replay_of(int64_t id, confirmed_replay& entry, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connected(error))
        return lookup_status::failed;
    try {
        pqxx::read_transaction work(link_->connection);
        pqxx::result rows = work.exec_params(
            "SELECT name, score, replay FROM scores WHERE id = $1 AND verified"
            " AND replay IS NOT NULL",
            static_cast<long long>(id));
        if (rows.empty())
            return lookup_status::missing;
        entry.id = id;
        entry.name = rows[0][0].as<std::string>();
        entry.score = rows[0][1].as<int>();
        entry.replay = pqxx::binarystring(rows[0][2]).str();
        return lookup_status::found;
    } catch (const std::exception& failure) {
        error = failure.what();
        return lookup_status::failed;
    }
}

lookup_status postgres_store::replay_by_hash(const std::string& replay_hash,
                                             confirmed_replay& entry, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connected(error))
        return lookup_status::failed;
    return find_by_hash(replay_hash, entry, error);
}

bool postgres_store::email_of(const std::string& name, int score, int rand, std::string& email,
                              std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connected(error))
        return false;
    try {
        pqxx::read_transaction work(link_->connection);
        pqxx::result rows = work.exec_params(
            "SELECT email FROM scores WHERE name = $1 AND score = $2 AND rand = $3", name, score,
            rand);
        if (rows.empty()) {
            error = "no such entry";
            return false;
        }
        email = rows[0][0].as<std::string>();
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}
