// The same cases for both stores: SQLite in a file, PostgreSQL in a cluster
// the test starts itself (skipped with the reason when it cannot run here).
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "postgres_cluster.h"
#include "server/postgres_store.h"
#include "server/score_store.h"
#include "server/sqlite_store.h"
#include "server_test_support.h"
#include "store_fixture.h"

namespace {

// Ranks by score, best first; equal scores go by arrival.
TEST_P(store_test, ranks_best_first_and_ties_by_the_earlier_submission) {
    EXPECT_EQ(add(entry("Ann", 100, 1), add_status::added), 1);
    // Bob's higher score takes place 1, moving Ann to 2.
    EXPECT_EQ(add(entry("Bob", 300, 2), add_status::added), 1);
    EXPECT_EQ(add(entry("Cy", 100, 3), add_status::added), 3);  // ties Ann, came later
    // Dee's 200 falls between Bob and the two 100s.
    EXPECT_EQ(add(entry("Dee", 200, 4), add_status::added), 2);
    int64_t total = 0;
    const std::vector<hall_entry> entries = all(total);
    ASSERT_EQ(total, 4);
    ASSERT_EQ(entries.size(), 4u);
    const char* names[] = {"Bob", "Dee", "Ann", "Cy"};
    const int scores[] = {300, 200, 100, 100};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].rank, i + 1);
        EXPECT_EQ(entries[i].name, names[i]);
        EXPECT_EQ(entries[i].score, scores[i]);
        // The test expects every row to have time 1000 when entry is given no time, and none to be
        // confirmed yet.
        EXPECT_EQ(entries[i].time, 1000);
        EXPECT_FALSE(entries[i].verified);
    }
}

TEST_P(store_test, the_same_name_score_and_rand_is_stored_once) {
    add(entry("Ann", 100, 7), add_status::added);
    add(entry("Bob", 500, 8), add_status::added);
    // Again, from another address at another time: already recorded, same rank.
    stored_submission again = entry("Ann", 100, 7, 2000, "other@example.net");
    // Only address, time and e-mail differ, and none of them is part of the identity.
    again.address = "127.0.0.2";
    // Bob's 500 sits above Ann's 100, so the resent row is at place 2.
    EXPECT_EQ(add(again, add_status::already_recorded), 2);
    // Another rand, or another score, is another game.
    add(entry("Ann", 100, 8), add_status::added);
    add(entry("Ann", 110, 7), add_status::added);
    int64_t total = 0;
    all(total);
    // The four rows are Ann/100/7, Bob, Ann/100/8 and Ann/110/7; the resend added nothing.
    EXPECT_EQ(total, 4);
    std::string email;
    std::string error;
    ASSERT_TRUE(store_->email_of("Ann", 100, 7, email, error)) << error;
    EXPECT_EQ(email, "");  // the first one stays as it was
}

TEST_P(store_test, pages_give_their_slice_with_the_total) {
    // Scores run 10 to 1200, one per entry, so score s has place 121 - s / 10. Example: 700 has
    // place 51.
    for (int i = 0; i < 120; ++i)
        add(entry("P" + std::to_string(i), 10 * (i + 1), i), add_status::added);
    std::vector<hall_entry> entries;
    int64_t total = 0;
    std::string error;
    ASSERT_TRUE(store_->page(50, 50, entries, total, error)) << error;
    EXPECT_EQ(total, 120);
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(entries.front().rank, 51);
    EXPECT_EQ(entries.front().score, 700);  // P69: 120 - 50 = 70th best
    EXPECT_EQ(entries.back().rank, 100);
    // Offset 100 leaves 20 rows, and the last one has the lowest score.
    ASSERT_TRUE(store_->page(100, 50, entries, total, error)) << error;
    ASSERT_EQ(entries.size(), 20u);
    EXPECT_EQ(entries.back().score, 10);
    // An offset past the end gives no rows but still the full total.
    ASSERT_TRUE(store_->page(500, 50, entries, total, error)) << error;
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(total, 120);
}

TEST_P(store_test, texts_are_stored_as_given_never_read_as_sql) {
    // The names hold quotes, a statement end, backslash, LIKE wildcards, markup and an ampersand,
    // and each must come back unchanged.
    const std::string names[] = {"x'); DROP TABLE scores;--", "\"q\" \\ %_", "<script>a</script>",
                                 "Kim & Jo"};
    int rand = 0;
    // All four score 50, so they tie and keep insertion order. Their rand runs 1 to 4, matching i
    // + 1 below.
    for (const std::string& name : names)
        add(entry(name, 50, ++rand, 1000, name + "@x"), add_status::added);
    int64_t total = 0;
    const std::vector<hall_entry> entries = all(total);
    ASSERT_EQ(total, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].name, names[i]);
        std::string email;
        std::string error;
        ASSERT_TRUE(store_->email_of(names[i], 50, i + 1, email, error)) << error;
        EXPECT_EQ(email, names[i] + "@x");
    }
}

TEST_P(store_test, a_replay_confirms_only_the_entry_of_its_claim) {
    add(entry("Ann", 100, 1), add_status::added);
    add(entry("Ann", 100, 2), add_status::added);
    add(entry("Ann", 90, 3), add_status::added);
    add(entry("Bob", 100, 4), add_status::added);
    std::string error;
    confirmed_replay confirmed;
    // A claim that differs from every entry in one of its four values.
    replay_claim wrong_check = claim("Ann", 100, 1);
    wrong_check.check[0] = 'f';
    // The claims have the wrong rand, the wrong score, another name, the name in another case, and
    // the wrong check; each must find no entry.
    const replay_claim misses[] = {claim("Ann", 100, 5), claim("Ann", 110, 1), claim("Bob", 100, 1),
                                   claim("ann", 100, 1), wrong_check};
    for (const replay_claim& c : misses)
        EXPECT_EQ(store_->confirm(c, hash_of(1), replay_bytes(1), confirmed, error),
                  confirm_status::no_entry)
            << c.name << " " << c.score << " " << c.rand << " " << error;
    // Ann/100/2 is the second Ann at 100, at place 2.
    ASSERT_EQ(store_->confirm(claim("Ann", 100, 2), hash_of(1), replay_bytes(1), confirmed, error),
              confirm_status::confirmed)
        << error;
    EXPECT_EQ(confirmed.name, "Ann");
    EXPECT_EQ(confirmed.score, 100);
    int64_t total = 0;
    const std::vector<hall_entry> entries = all(total);
    int64_t ann_2 = 0;
    for (const hall_entry& e : entries) {
        // Ranks: Ann 1, Ann 2, Bob 4 (100 each, by arrival), Ann 3 (90).
        EXPECT_EQ(e.verified, e.rank == 2) << e.name << " " << e.score;
        if (e.rank == 2)
            ann_2 = e.id;
    }
    EXPECT_EQ(confirmed.id, ann_2);
    // The two Ann rows at 100 are distinct rows, so confirming one cannot have marked both.
    EXPECT_NE(entries[0].id, entries[1].id);
}

TEST_P(store_test, one_replay_confirms_one_entry_and_an_entry_takes_one_replay) {
    add(entry("Ann", 100, 1), add_status::added);
    add(entry("Bob", 200, 2), add_status::added);
    std::string error;
    confirmed_replay first;
    ASSERT_EQ(store_->confirm(claim("Ann", 100, 1), hash_of(1), replay_bytes(1), first, error),
              confirm_status::confirmed)
        << error;
    confirmed_replay again;
    // The same replay for another entry: refused, naming the entry it holds.
    EXPECT_EQ(store_->confirm(claim("Bob", 200, 2), hash_of(1), replay_bytes(1), again, error),
              confirm_status::replay_used);
    // A refused replay still fills in the entry that holds it.
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.name, "Ann");
    EXPECT_EQ(again.score, 100);
    // Another replay for the confirmed entry: it keeps its own.
    EXPECT_EQ(store_->confirm(claim("Ann", 100, 1), hash_of(2), replay_bytes(2), again, error),
              confirm_status::entry_has_one);
    // The entry that already has a replay is named back.
    EXPECT_EQ(again.id, first.id);
    confirmed_replay found;
    ASSERT_EQ(store_->replay_of(first.id, found, error), lookup_status::found) << error;
    EXPECT_EQ(found.replay, replay_bytes(1));
    EXPECT_EQ(found.name, "Ann");
    // The replay is found by its hash too. The hash of the refused second replay was never stored.
    ASSERT_EQ(store_->replay_by_hash(hash_of(1), found, error), lookup_status::found) << error;
    EXPECT_EQ(found.id, first.id);
    EXPECT_EQ(store_->replay_by_hash(hash_of(2), found, error), lookup_status::missing);
    int64_t total = 0;
    for (const hall_entry& e : all(total)) {
        EXPECT_EQ(e.verified, e.name == "Ann") << e.name;
        // Bob has no replay to give.
        if (e.name == "Bob") {
            EXPECT_EQ(store_->replay_of(e.id, found, error), lookup_status::missing);
        }
    }
    // An id with no row reports missing.
    EXPECT_EQ(store_->replay_of(first.id + 1000, found, error), lookup_status::missing);
    // Bob's own replay still confirms Bob, and both replays outlive a reopen.
    ASSERT_EQ(store_->confirm(claim("Bob", 200, 2), hash_of(3), replay_bytes(3), again, error),
              confirm_status::confirmed)
        << error;
    // Replacing store_ reopens it, so both replays must already be stored.
    store_ = open_store();
    ASSERT_TRUE(store_ != nullptr);
    ASSERT_EQ(store_->replay_of(again.id, found, error), lookup_status::found) << error;
    EXPECT_EQ(found.replay, replay_bytes(3));
    ASSERT_EQ(store_->replay_of(first.id, found, error), lookup_status::found) << error;
    EXPECT_EQ(found.replay, replay_bytes(1));
}

TEST_P(store_test, entries_outlive_closing_and_opening_again) {
    add(entry("Ann", 100, 1, 1234567890), add_status::added);
    store_->close();
    std::string error;
    std::vector<hall_entry> entries;
    int64_t total = 0;
    // After close, SQLite must refuse to read. For PostgreSQL the condition is false either way,
    // so its answer is not checked.
    EXPECT_FALSE(store_->page(0, 10, entries, total, error) && GetParam() == store_kind::sqlite)
        << "a closed SQLite store still answers";
    store_ = open_store();
    ASSERT_TRUE(store_ != nullptr);
    entries = all(total);
    ASSERT_EQ(total, 1);
    EXPECT_EQ(entries[0].name, "Ann");
    // The submitted time comes back unchanged.
    EXPECT_EQ(entries[0].time, 1234567890);
    // A second open of the same store upgrades nothing and loses nothing.
    std::unique_ptr<score_store> second = open_store();
    // A second store is opened on the same database while the first is still open.
    ASSERT_TRUE(second != nullptr);
    ASSERT_TRUE(second->page(0, 10, entries, total, error)) << error;
    EXPECT_EQ(total, 1);
}

INSTANTIATE_TEST_SUITE_P(both, store_test,
                         ::testing::Values(store_kind::sqlite, store_kind::postgres),
                         store_kind_name);

// What every older store looks like once opened: its one entry kept, with its
// e-mail; no mark (a mark of version 2 was given by name and score alone and
// proved nothing); its check value unknown, so the entry's own replay (whose
// check the server has checked against its secret) confirms it and fills the
// check value in.
void expect_upgraded(score_store& store) {
    std::vector<hall_entry> entries;
    int64_t total = 0;
    std::string error;
    // Exactly Old and Older are expected, in score order, with Old's time 99.
    ASSERT_TRUE(store.page(0, 10, entries, total, error)) << error;
    ASSERT_EQ(total, 2);
    EXPECT_EQ(entries[0].name, "Old");
    EXPECT_EQ(entries[0].time, 99);
    EXPECT_EQ(entries[1].name, "Older");
    for (const hall_entry& e : entries)
        EXPECT_FALSE(e.verified) << e.name;
    std::string email;
    ASSERT_TRUE(store.email_of("Old", 70, 3, email, error)) << error;
    EXPECT_EQ(email, "o@x");
    confirmed_replay confirmed;
    // A claim with Old's name and score but rand 4 finds nothing.
    EXPECT_EQ(store.confirm(claim("Old", 70, 4), hash_of(1), replay_bytes(1), confirmed, error),
              confirm_status::no_entry);
    // The right triple confirms Old, the first row.
    ASSERT_EQ(store.confirm(claim("Old", 70, 3), hash_of(1), replay_bytes(1), confirmed, error),
              confirm_status::confirmed)
        << error;
    EXPECT_EQ(confirmed.id, entries[0].id);
    ASSERT_TRUE(store.page(0, 10, entries, total, error)) << error;
    EXPECT_TRUE(entries[0].verified);
    // A new entry after the upgrade.
    int64_t rank = 0;
    int64_t id = 0;
    EXPECT_EQ(store.add(entry("New", 80, 1), rank, id, error), add_status::added) << error;
    // 80 beats both older scores, so the new row takes place 1.
    EXPECT_EQ(rank, 1);
}

// The tables of versions 1 and 2, each with two entries; in version 2 both
// carry the loose mark of that version.
const char* const sqlite_v1 =
    "CREATE TABLE scores (id INTEGER PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL,"
    " email TEXT NOT NULL, rand INTEGER NOT NULL, address TEXT NOT NULL,"
    " submitted INTEGER NOT NULL, UNIQUE (name, score, rand));"
    " INSERT INTO scores VALUES (1, 'Old', 70, 'o@x', 3, '127.0.0.1', 99);"
    " INSERT INTO scores VALUES (2, 'Older', 60, 'p@x', 5, '127.0.0.1', 98);";
// Appended to sqlite_v1; the leading space keeps the statements apart. It adds the mark column and
// sets the mark on every row.
const char* const v2_change =
    " ALTER TABLE scores ADD COLUMN verified INTEGER NOT NULL DEFAULT 0;"
    " UPDATE scores SET verified = 1;";

TEST(store_upgrade_test, older_sqlite_files_keep_every_entry) {
    for (int version = 1; version <= 2; ++version) {
        const std::string dir = make_scratch_dir("vexalon-store");
        const std::string path = dir + "/old.db";
        // Version 2 adds the mark column, and user_version records the version the store reads.
        const std::string sql = std::string(sqlite_v1) + (version == 2 ? v2_change : "") +
                                " PRAGMA user_version = " + std::to_string(version) + ";";
        // Builds the file with the sqlite3 command-line tool. The path is in single quotes, and
        // the SQL, which uses single quotes itself, is in double quotes.
        ASSERT_EQ(system(("sqlite3 '" + path + "' \"" + sql + "\"").c_str()), 0);
        sqlite_store store(path);
        std::string error;
        ASSERT_TRUE(store.open(error)) << "version " << version << ": " << error;
        expect_upgraded(store);
        store.close();
        // Each version gets a fresh scratch directory, removed after its checks.
        remove_tree(dir);
    }
}

TEST(store_upgrade_test, a_newer_schema_is_refused_with_its_version) {
    const std::string dir = make_scratch_dir("vexalon-store");
    const std::string path = dir + "/new.db";
    // 9 is beyond what the store expects, so open must fail and say why.
    ASSERT_EQ(system(("sqlite3 '" + path + "' 'PRAGMA user_version = 9'").c_str()), 0);
    sqlite_store store(path);
    std::string error;
    EXPECT_FALSE(store.open(error));
    EXPECT_NE(error.find("newer version"), std::string::npos) << error;
    remove_tree(dir);
}

TEST(store_upgrade_test, older_postgres_tables_keep_every_entry) {
    std::string reason;
    postgres_cluster& cluster = shared_postgres(reason);
    // Without a running cluster the test is skipped with the reason shared_postgres gave.
    if (!cluster.running())
        GTEST_SKIP() << reason;
    // Version 1 has no schema_version table at all. Version 2 adds the mark column, marks every
    // row and records 2.
    const std::string v1 =
        "CREATE TABLE scores (id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT "
        "NULL, email TEXT NOT NULL, rand INTEGER NOT NULL, address TEXT NOT NULL, submitted "
        "BIGINT NOT NULL, UNIQUE (name, score, rand)); INSERT INTO scores (name, score, email, "
        "rand, address, submitted) VALUES ('Old', 70, 'o@x', 3, '127.0.0.1', 99), "
        "('Older', 60, 'p@x', 5, '127.0.0.1', 98);";
    const std::string v2 =
        v1 +
        " ALTER TABLE scores ADD COLUMN verified BOOLEAN NOT NULL DEFAULT FALSE;"
        " UPDATE scores SET verified = TRUE; CREATE TABLE schema_version (version INTEGER NOT "
        "NULL); INSERT INTO schema_version VALUES (2);";
    for (const std::string& sql : {v1, v2}) {
        // The database is dropped and recreated so each version starts empty.
        ASSERT_TRUE(cluster.psql("postgres", "DROP DATABASE IF EXISTS old_schema"));
        ASSERT_TRUE(cluster.psql("postgres", "CREATE DATABASE old_schema"));
        ASSERT_TRUE(cluster.psql("old_schema", sql));
        postgres_store store(cluster.uri("old_schema"));
        std::string error;
        ASSERT_TRUE(store.open(error)) << error;
        expect_upgraded(store);
        store.close();
    }
}

TEST(store_choice_test, db_values_name_their_store_or_are_refused) {
    std::string error;
    EXPECT_TRUE(make_score_store("sqlite:x.db", error) != nullptr);
    EXPECT_TRUE(make_score_store("postgresql://u@h/db", error) != nullptr);
    EXPECT_TRUE(make_score_store("postgres://u@h/db", error) != nullptr);
    EXPECT_TRUE(make_score_store("sqlite:", error) == nullptr);
    EXPECT_NE(error.find("file name"), std::string::npos) << error;
    // An unknown scheme is refused, and the message names the accepted forms.
    EXPECT_TRUE(make_score_store("mysql://x", error) == nullptr);
    EXPECT_NE(error.find("sqlite:PATH or postgresql://"), std::string::npos) << error;
}

TEST(store_choice_test, an_unreachable_postgres_is_a_reason_not_a_crash) {
    // A socket directory that does not exist and port 1 leave nothing to connect to;
    // connect_timeout bounds the wait.
    postgres_store store("postgresql:///none?host=/nonexistent-folder&port=1&connect_timeout=2");
    std::string error;
    EXPECT_FALSE(store.open(error));
    EXPECT_NE(error.find("cannot connect to PostgreSQL"), std::string::npos) << error;
    int64_t rank = 0;
    int64_t id = 0;
    // After the failed open, add must report failed.
    EXPECT_EQ(store.add(entry("Ann", 10, 1), rank, id, error), add_status::failed);
}

}  // namespace
