/*
 * Makes up the data store cases feed in: submissions, matching replay claims, replay bytes and
 * hashes. It also runs the fixture that gives each parameterised case an empty store, either a
 * SQLite file in a scratch folder or the shared PostgreSQL cluster with its tables dropped. SetUp
 * fixes the database URI before opening the store, and TearDown releases the store before removing
 * the folder.
 */
#include "store_fixture.h"

#include <sqlite3.h>

#include "postgres_cluster.h"
#include "server_test_support.h"

std::string check_of(const std::string& name, int score, int rand) {
    // For "Ann", 900 and 1 this gives "900c1Ann"; resize pads it with 'a' to 32 characters, or
    // cuts a longer one.
    std::string check = std::to_string(score) + "c" + std::to_string(rand) + name;
    check.resize(32, 'a');
    return check;
}

stored_submission entry(const std::string& name, int score, int rand, int64_t time,
                        const std::string& email) {
    stored_submission s;
    s.name = name;
    s.score = score;
    s.rand = rand;
    s.time = time;
    s.email = email;
    s.address = "127.0.0.1";
    s.check = check_of(name, score, rand);
    return s;
}

// Uses the same check_of as entry(), so a claim matches the entry made with the same name, score
// and rand.
replay_claim claim(const std::string& name, int score, int rand) {
    replay_claim c;
    c.name = name;
    c.score = score;
    c.rand = rand;
    c.check = check_of(name, score, rand);
    return c;
}

std::string replay_bytes(int n) {
    std::string bytes = "VXR" + std::to_string(n);
    // Three hundred bytes stepping by 7 and wrapping at 256, so zero and high bytes both occur.
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>((i * 7 + n) & 255);
    return bytes;
}

std::string hash_of(int n) {
    // 64 characters; the last is '0' + n, so it is a digit only for n from 0 to 9.
    return std::string(63, 'a') + static_cast<char>('0' + n);
}

std::string store_kind_name(const ::testing::TestParamInfo<store_kind>& info) {
    return info.param == store_kind::sqlite ? "sqlite" : "postgres";
}

void store_test::SetUp() {
    if (GetParam() == store_kind::sqlite) {
        dir_ = make_scratch_dir("vexalon-store");
        ASSERT_FALSE(dir_.empty());
        db_ = "sqlite:" + dir_ + "/scores.db";
    } else {
        std::string reason;
        postgres_cluster& cluster = shared_postgres(reason);
        if (!cluster.running())
            GTEST_SKIP() << reason;
        // Each case starts from an empty database (dropping the tables is
        // much quicker than making a database).
        ASSERT_TRUE(
            cluster.psql("postgres", "DROP TABLE IF EXISTS scores, schema_version, rank_counts"));
        db_ = cluster.uri("postgres");
    }
    store_ = open_store();
    ASSERT_TRUE(store_ != nullptr);
}

void store_test::TearDown() {
    // The store is released first so its database file is closed before the folder is removed.
    store_.reset();
    if (!dir_.empty())
        remove_tree(dir_);
}

std::unique_ptr<score_store> store_test::open_store() {
    std::string error;
    std::unique_ptr<score_store> store = make_score_store(db_, error);
    EXPECT_TRUE(store != nullptr) << error;
    if (store && !store->open(error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return store;
}

std::vector<hall_entry> store_test::all(int64_t& total) {
    std::vector<hall_entry> entries;
    std::string error;
    EXPECT_TRUE(store_->page(0, 1000, entries, total, error)) << error;
    return entries;
}

int64_t store_test::add(const stored_submission& s, add_status expected) {
    int64_t rank = 0;
    int64_t id = 0;
    std::string error;
    EXPECT_EQ(store_->add(s, rank, id, error), expected) << s.name << ": " << error;
    if (expected != add_status::failed) {
        EXPECT_GT(id, 0) << s.name;
    }
    return rank;
}

int64_t store_test::add_id(const stored_submission& s) {
    int64_t rank = 0;
    int64_t id = 0;
    std::string error;
    EXPECT_EQ(store_->add(s, rank, id, error), add_status::added) << s.name << ": " << error;
    return id;
}

bool store_test::run_sql(const std::string& sql) {
    if (GetParam() == store_kind::postgres) {
        std::string reason;
        return shared_postgres(reason).psql("postgres", sql);
    }
    sqlite3* db = nullptr;
    // substr(7) strips the "sqlite:" prefix that SetUp put on the path.
    bool ok = sqlite3_open(db_.substr(7).c_str(), &db) == SQLITE_OK;
    if (ok) {
        // Waits up to 5 s for a lock the open store holds instead of failing at once.
        sqlite3_busy_timeout(db, 5000);
        char* message = nullptr;
        ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok)
            ADD_FAILURE() << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }
    // Called even when open failed, because sqlite3_open can still hand back a handle that must be
    // released.
    sqlite3_close(db);
    return ok;
}
