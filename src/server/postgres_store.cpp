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
            "INSERT INTO scores (name, score, email, rand, address, submitted)"
            " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (name, score, rand) DO NOTHING",
            entry.name, entry.score, entry.email, entry.rand, entry.address,
            static_cast<long long>(entry.time));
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
            "SELECT name, score, submitted, verified FROM scores"
            " ORDER BY score DESC, id LIMIT $1 OFFSET $2",
            limit, static_cast<long long>(offset));
        for (const pqxx::row& row : rows) {
            hall_entry entry;
            entry.rank = offset + static_cast<int64_t>(entries.size()) + 1;
            entry.name = row[0].as<std::string>();
            entry.score = row[1].as<int>();
            entry.time = row[2].as<long long>();
            entry.verified = row[3].as<bool>();
            entries.push_back(entry);
        }
        return true;
    } catch (const std::exception& failure) {
        entries.clear();
        error = failure.what();
        return false;
    }
}

int64_t postgres_store::mark_verified(const std::string& name, int score, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connected(error))
        return -1;
    try {
        pqxx::work work(link_->connection);
        pqxx::result updated = work.exec_params(
            "UPDATE scores SET verified = TRUE WHERE name = $1 AND score = $2", name, score);
        work.commit();
        return updated.affected_rows();
    } catch (const std::exception& failure) {
        error = failure.what();
        return -1;
    }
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
