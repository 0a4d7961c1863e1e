// Places and pages read from the rank counts, on both stores: page boundaries
// inside runs of ties, the place of a new entry among its ties, the total,
// entries changed by hand, far-apart ids, an upgrade of a version 3 store, and
// readers beside a writer.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "postgres_cluster.h"
#include "server_test_support.h"
#include "store_fixture.h"

namespace {

// An entry as the test expects it, and the table's order.
struct model_row {
    // Names are unique within each test, so take_ids and the lookups by name find one row each.
    std::string name;
    int score;
    // The row's id breaks ties, so the model must hold either the id the store gave or one whose
    // order among the others is the same.
    int64_t id;
};

// Sorts into the order pages are expected in: higher score first, and among equal scores the lower
// id first.
void sort_model(std::vector<model_row>& model) {
    std::stable_sort(model.begin(), model.end(), [](const model_row& a, const model_row& b) {
        return a.score != b.score ? a.score > b.score : a.id < b.id;
    });
}

// The place a new entry takes: after every better score and its own ties.
int64_t place_of_new(const std::vector<model_row>& model, int score) {
    // Starts at 1 and adds one for each row scoring at least the new one, since a new entry
    // follows its ties. Example: scores {40, 30, 30, 10} and a new 30 give 1 + 3 = 4.
    int64_t place = 1;
    for (const model_row& row : model)
        place += row.score >= score ? 1 : 0;
    return place;
}

// Each test keeps a sorted model of the table and compares the store's places and pages with it.
class store_rank_test : public store_test {
protected:
    // The page at (offset, limit) must be the model's slice, ranked.
    void expect_page(const std::vector<model_row>& model, int64_t offset, int limit) {
        // Reads the page straight from the store, so the slice and the total come from the same
        // call.
        std::vector<hall_entry> entries;
        // Starting at -1 means a page call that never sets the total fails the check below instead
        // of passing by chance on zero.
        int64_t total = -1;
        std::string error;
        ASSERT_TRUE(store_->page(offset, limit, entries, total, error)) << error;
        EXPECT_EQ(total, static_cast<int64_t>(model.size()));
        const int64_t size = static_cast<int64_t>(model.size());
        // Rows expected are the rest of the table from offset, capped at limit and never negative.
        // With 600 rows, offset 598 and limit 50 give 2; offset 601 gives -1, clamped to 0.
        const int64_t expected = std::max<int64_t>(0, std::min<int64_t>(limit, size - offset));
        ASSERT_EQ(static_cast<int64_t>(entries.size()), expected)
            << "offset " << offset << " limit " << limit;
        for (size_t i = 0; i < entries.size(); ++i) {
            const model_row& row = model[static_cast<size_t>(offset) + i];
            // Ranks are 1-based and counted from the page's offset, so they must run on across
            // page edges even inside a run of ties.
            EXPECT_EQ(entries[i].rank, offset + 1 + static_cast<int64_t>(i));
            EXPECT_EQ(entries[i].name, row.name) << "offset " << offset << " row " << i;
            EXPECT_EQ(entries[i].score, row.score);
        }
    }
    // The model with each row's id as the store gave it.
    void take_ids(std::vector<model_row>& model) {
        int64_t total = 0;
        // Matches by name, so a row whose name is not found keeps the id it had.
        const std::vector<hall_entry> entries = all(total);
        for (model_row& row : model) {
            for (const hall_entry& e : entries) {
                if (e.name == row.name)
                    row.id = e.id;
            }
        }
    }
    // The suite runs once per store kind; tests use this to send SQL only PostgreSQL needs.
    bool postgres() const { return GetParam() == store_kind::postgres; }
};

TEST_P(store_rank_test, places_and_pages_hold_at_every_boundary_of_a_run_of_ties) {
    // 600 entries in four scores: every run of ties spans ids of three blocks.
    std::vector<model_row> model;
    // Each add must report the place the model predicts before the row joins it. Pushing and
    // re-sorting afterwards keeps the model in page order for the next prediction.
    for (int i = 0; i < 600; ++i) {
        // The score cycles 10, 40, 30, 20: i = 1 gives 7 % 4 = 3, so 40; i = 2 gives 14 % 4 = 2,
        // so 30; i = 3 gives 21 % 4 = 1, so 20.
        const int score = 10 * (1 + (i * 7) % 4);
        const std::string name = "T" + std::to_string(i);
        const int64_t expected = place_of_new(model, score);
        ASSERT_EQ(add(entry(name, score, i), add_status::added), expected) << name;
        // The model's id is i. The sort uses ids only to order ties, so any increasing numbering
        // gives the same order.
        model.push_back({name, score, i});
        sort_model(model);
    }
    // Sent again: already recorded, with its place among the ties.
    EXPECT_EQ(add(entry("T5", 10 * (1 + 35 % 4), 5), add_status::already_recorded),
              std::find_if(model.begin(), model.end(),
                           [](const model_row& r) { return r.name == "T5"; }) -
                  model.begin() + 1);
    // The offsets fall on both sides of the page edges for limits 50 and 100, at the table's end
    // (599, 600, 601), and far past it.
    const int64_t offsets[] = {0,   1,   49,  50,  51,  149, 150, 151, 255, 256,
                               257, 299, 300, 449, 450, 598, 599, 600, 601, 100000};
    for (int64_t offset : offsets) {
        for (int limit : {1, 50, 100})
            expect_page(model, offset, limit);
    }
}

// Rows are inserted with SQL and chosen ids, not through add, so the store must rank rows it did
// not write itself. Their scores include one near the int limit and zero.
TEST_P(store_rank_test, far_apart_ids_and_the_ends_of_the_score_range_keep_their_places) {
    const int64_t ids[] = {1, 255, 256, 257, 65535, 65536, 16777216, 2147483647};
    // F3 holds the top score and F7 the lowest. The five rows at 500 tie and are ordered by id
    // alone.
    const int scores[] = {500, 500, 500, 2147483640, 500, 10, 500, 0};
    std::vector<model_row> model;
    std::string values;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "F" + std::to_string(i);
        // Each tuple is (id, name, score, empty e-mail, rand i, address, submitted 1000), joined
        // by commas into one multi-row INSERT.
        values += std::string(i ? "," : "") + "(" + std::to_string(ids[i]) + ", '" + name + "', " +
                  std::to_string(scores[i]) + ", '', " + std::to_string(i) + ", '127.0.0.1', 1000)";
        model.push_back({name, scores[i], ids[i]});
    }
    ASSERT_TRUE(
        run_sql("INSERT INTO scores (id, name, score, email, rand, address, submitted)"
                " VALUES " +
                values));
    if (postgres()) {
        // A BIGSERIAL sequence does not see explicit ids, so it is moved to the largest one.
        // Otherwise the next add could be given an id already taken.
        ASSERT_TRUE(run_sql("SELECT setval('scores_id_seq', (SELECT max(id) FROM scores))"));
    }
    sort_model(model);
    // The next id is 2^31: past every block the hand-made ones are in.
    EXPECT_EQ(add(entry("New", 500, 99), add_status::added), place_of_new(model, 500));
    // The new row is modelled with id 2^31. Six rows score at least 500 (the five ties and F3), so
    // it is expected at place 7.
    model.push_back({"New", 500, 2147483648LL});
    sort_model(model);
    // There are nine rows, so offset 9 checks an empty page whose total is still 9. Pages of 1 and
    // 3 cover each place and each window across the ties.
    for (int64_t offset = 0; offset <= 9; ++offset) {
        expect_page(model, offset, 1);
        expect_page(model, offset, 3);
    }
}

// Rows are deleted and rescored with SQL outside the store, and every page and the next place must
// still match.
TEST_P(store_rank_test, entries_removed_or_changed_by_hand_keep_the_places_right) {
    std::vector<model_row> model;
    for (int i = 0; i < 12; ++i) {
        // Scores cycle 100, 200, 300. Ids start at 0 and are filled in by take_ids before the
        // model is first sorted.
        model.push_back({"E" + std::to_string(i), 100 * (i % 3 + 1), 0});
        add(entry(model.back().name, model.back().score, i), add_status::added);
    }
    take_ids(model);
    // An administrator takes a cheat out and corrects a score.
    ASSERT_TRUE(run_sql("DELETE FROM scores WHERE name = 'E4'"));
    // E7 had 200 and now leads with 990; E4 also had 200 and is gone.
    ASSERT_TRUE(run_sql("UPDATE scores SET score = 990 WHERE name = 'E7'"));
    model.erase(std::find_if(model.begin(), model.end(),
                             [](const model_row& r) { return r.name == "E4"; }));
    for (model_row& row : model) {
        if (row.name == "E7")
            row.score = 990;
    }
    sort_model(model);
    // Eleven rows remain, so offsets 11 and 12 check empty pages.
    for (int64_t offset = 0; offset <= 12; ++offset)
        expect_page(model, offset, 4);
    // Rows scoring at least 200 are now the four 300s, E1, E10 and E7 at 990. That is seven, so
    // Late is expected at place 8.
    EXPECT_EQ(add(entry("Late", 200, 50), add_status::added), place_of_new(model, 200));
}

// The main thread adds 150 entries while four threads read pages. Each reader checks every page it
// gets against itself and against the totals it saw before.
TEST_P(store_rank_test, readers_beside_a_writer_see_whole_pages_and_nothing_is_lost) {
    for (int i = 0; i < 60; ++i)
        add(entry("Pre" + std::to_string(i), 10 * (i % 5 + 1), i), add_status::added);
    const int written = 150;
    // Readers poll this flag; the writer clears it after its last add.
    std::atomic<bool> writing{true};
    std::atomic<long> pages{0};
    std::mutex mutex;
    std::vector<std::string> problems;  // the first few, to name in the failure
    // Readers and the writer all report here, so the list is guarded by the mutex. Only five
    // problems are kept.
    auto note = [&](const std::string& problem) {
        std::lock_guard<std::mutex> lock(mutex);
        if (problems.size() < 5)
            problems.push_back(problem);
    };
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        // Captures r by value so the readers start at different offsets; everything else is shared
        // by reference.
        readers.emplace_back([&, r] {
            int64_t last_total = 0;
            // Bounded: a reader stops when the writer is done or after 5000 pages.
            for (int i = 0; i < 5000 && writing.load(); ++i) {
                std::vector<hall_entry> entries;
                int64_t total = 0;
                std::string error;
                // Offsets run up to ten past the last total seen, so some pages reach beyond the
                // end. Example: reader 1's first page, with last_total 0, is at 11 % 10 = 1.
                const int64_t offset = (i * 37 + r * 11) % (last_total + 10);
                if (!store_->page(offset, 25, entries, total, error)) {
                    note("page failed: " + error);
                    continue;
                }
                ++pages;
                // Entries are only added, so a total lower than one seen before means a read saw
                // an older state of the table.
                if (total < last_total)
                    note("the total went down");
                last_total = total;
                // The page's length must agree with the total returned with it, which checks that
                // both describe the same state.
                if (static_cast<int64_t>(entries.size()) !=
                    std::max<int64_t>(0, std::min<int64_t>(25, total - offset)))
                    note("a short page at " + std::to_string(offset));
                for (size_t k = 0; k < entries.size(); ++k) {
                    if (entries[k].rank != offset + 1 + static_cast<int64_t>(k))
                        note("a rank out of step");
                    // Rows must follow the table order: scores never rise, and within a tie the
                    // ids rise.
                    if (k > 0 && (entries[k].score > entries[k - 1].score ||
                                  (entries[k].score == entries[k - 1].score &&
                                   entries[k].id < entries[k - 1].id)))
                        note("rows out of order");
                }
            }
        });
    }
    std::set<std::string> names;
    for (int i = 0; i < written; ++i) {
        const std::string name = "W" + std::to_string(i);
        int64_t rank = 0;
        int64_t id = 0;
        std::string error;
        if (store_->add(entry(name, 10 * (i % 7 + 1), 1000 + i), rank, id, error) !=
            add_status::added)
            note("add failed: " + error);
        // Before add i the table holds 60 + i rows, so the new row's place must lie between 1 and
        // 61 + i.
        if (rank < 1 || rank > 61 + i)
            note("a place outside the table: " + std::to_string(rank));
        names.insert(name);
    }
    writing = false;
    for (std::thread& t : readers)
        t.join();
    // gtest builds the message after << only when the check fails, so front() is read only when
    // problems is not empty.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // At least one page must have been read before writing turned false.
    EXPECT_GT(pages.load(), 0);
    int64_t total = 0;
    // Every written name found in the final table is erased; any name left was lost.
    for (const hall_entry& e : all(total))
        names.erase(e.name);
    EXPECT_EQ(total, 60 + written);
    // As above, names.begin() is read only when the check fails.
    EXPECT_TRUE(names.empty()) << names.size() << " entries lost, " << *names.begin();
}

// Besides its own entries, each thread sends the Same/20/42 submission once. Exactly one of these
// may add a row.
TEST_P(store_rank_test, writers_at_once_each_get_their_own_answer) {
    // Eight threads submit at once (on SQLite they share commits), and all
    // send one submission that is the same game.
    const int threads = 8;
    const int each = 15;
    std::atomic<int> added_same{0};
    std::atomic<int> recorded_same{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < each; ++i) {
                int64_t rank = 0;
                int64_t id = 0;
                std::string error;
                const std::string name = "M" + std::to_string(t) + "x" + std::to_string(i);
                // Names are unique per thread and step, so each of these adds must succeed with a
                // positive place. The rand is the thread number.
                if (store_->add(entry(name, 10 * (i % 3 + 1), t), rank, id, error) !=
                        add_status::added ||
                    rank < 1)
                    ++failures;
                // With each = 15 this is step 7, so all eight threads send Same at the same step
                // and contend for one row.
                if (i == each / 2) {
                    const add_status status = store_->add(entry("Same", 20, 42), rank, id, error);
                    added_same += status == add_status::added ? 1 : 0;
                    recorded_same += status == add_status::already_recorded ? 1 : 0;
                }
            }
        });
    }
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(added_same.load(), 1);
    EXPECT_EQ(recorded_same.load(), threads - 1);
    int64_t total = 0;
    const std::vector<hall_entry> entries = all(total);
    // 8 × 15 distinct entries plus the one Same row: 121.
    EXPECT_EQ(total, threads * each + 1);
    ASSERT_EQ(entries.size(), static_cast<size_t>(total));
    // The places the store gives now agree with the table it shows.
    for (const hall_entry& e : entries) {
        // Only thread 0's rows are resent, because only they were added with rand 0, the rand used
        // below. A resend with the same name, score and rand reports the row's place, which must
        // equal the rank shown.
        if (e.name.compare(0, 3, "M0x") != 0)
            continue;
        // i is parsed from the name for the failure message only.
        const int i = atoi(e.name.c_str() + 3);
        EXPECT_EQ(add(entry(e.name, e.score, 0), add_status::already_recorded), e.rank)
            << e.name << " " << i;
    }
}

// A version 3 store made by hand: 300 entries with gaps in the ids, ties,
// one confirmed with its replay. Its rows in the SQL of each store.
std::string v3_store(bool postgres, std::vector<model_row>& model) {
    // PostgreSQL drops tables left from earlier runs and marks the version in schema_version;
    // SQLite uses user_version. Both build the version 3 columns with name, score and rand unique
    // together.
    std::string sql =
        postgres ? "DROP TABLE IF EXISTS scores, schema_version, rank_counts;"
                   " CREATE TABLE schema_version (version INTEGER NOT NULL);"
                   " INSERT INTO schema_version VALUES (3);"
                   " CREATE TABLE scores (id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL,"
                   " score INTEGER NOT NULL, email TEXT NOT NULL, rand INTEGER NOT NULL,"
                   " address TEXT NOT NULL, submitted BIGINT NOT NULL, verified BOOLEAN NOT NULL"
                   " DEFAULT FALSE, check_value TEXT NOT NULL DEFAULT '', replay BYTEA,"
                   " replay_hash TEXT, UNIQUE (name, score, rand));"
                 : "PRAGMA user_version = 3;"
                   " CREATE TABLE scores (id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                   " score INTEGER NOT NULL, email TEXT NOT NULL, rand INTEGER NOT NULL,"
                   " address TEXT NOT NULL, submitted INTEGER NOT NULL, verified INTEGER NOT NULL"
                   " DEFAULT 0, check_value TEXT NOT NULL DEFAULT '', replay BLOB,"
                   " replay_hash TEXT, UNIQUE (name, score, rand));";
    // The version 3 rank and replay indexes are created before any row is inserted.
    sql +=
        " CREATE INDEX scores_by_rank ON scores (score DESC, id);"
        " CREATE UNIQUE INDEX scores_by_replay ON scores (replay_hash);"
        " INSERT INTO scores (id, name, score, email, rand, address, submitted) VALUES ";
    for (int i = 0; i < 300; ++i) {
        // 101 and 300 share no factor, so i * 101 % 300 visits 0 to 299 once each, and the ids are
        // 1, 4, 7 … 898 in scrambled order. Example: i = 1 gives 3 * 101 + 1 = 304, and i = 3
        // gives 3 * 3 + 1 = 10.
        const int64_t id = 3 * ((i * 101) % 300) + 1;  // every id once, out of order
        const std::string name = "V" + std::to_string(id);
        // Scores are 10 to 60 by id % 6, so many ids tie. Id 4 gives 50, the score the check value
        // below is made for.
        const int score = 10 * (1 + static_cast<int>(id % 6));
        sql += std::string(i ? "," : "") + "(" + std::to_string(id) + ", '" + name + "', " +
               std::to_string(score) + ", '" + name + "@x', 1, '127.0.0.1', " + std::to_string(id) +
               ")";
        model.push_back({name, score, id});
    }
    // The replay bytes are written as hex: a \x bytea literal on PostgreSQL, an X'' blob literal
    // on SQLite.
    std::string hex;
    for (unsigned char c : replay_bytes(5)) {
        char digits[3];
        // Three bytes hold two digits and the terminator.
        snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    // Only the row with id 4 is confirmed, with the check value for V4, 50 and rand 1, and with
    // the hash of replay 5.
    sql += std::string("; UPDATE scores SET verified = ") + (postgres ? "TRUE" : "1") +
           ", check_value = '" + check_of("V4", 50, 1) +
           "', replay = " + (postgres ? "'\\x" + hex + "'::bytea" : "X'" + hex + "'") +
           ", replay_hash = '" + hash_of(5) + "' WHERE id = 4;";
    if (postgres)
        sql += " SELECT setval('scores_id_seq', 1000);";
    // Sorted so the model is in page order for the test's comparisons.
    sort_model(model);
    return sql;
}

TEST_P(store_rank_test, a_version_3_store_keeps_every_row_and_gains_its_places) {
    // Closes the open store before its tables or files are replaced.
    store_.reset();
    if (!postgres()) {
        // The first seven characters of db_ are dropped to get the SQLite file. That file and its
        // WAL and shared-memory files are removed, so the version 3 SQL builds a fresh file.
        for (const char* suffix : {"", "-wal", "-shm"})
            unlink((db_.substr(7) + suffix).c_str());
    }
    std::vector<model_row> model;
    ASSERT_TRUE(run_sql(v3_store(postgres(), model)));
    // Opening the store on the version 3 tables is what upgrades them.
    store_ = open_store();
    ASSERT_TRUE(store_ != nullptr);
    int64_t total = 0;
    const std::vector<hall_entry> entries = all(total);
    ASSERT_EQ(total, 300);
    ASSERT_EQ(entries.size(), 300u);
    // Rows must come back in model order with their ids. Submitted was set to the id, so the time
    // equals it too, and only id 4 is confirmed.
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].id, model[i].id) << i;
        EXPECT_EQ(entries[i].time, model[i].id);
        EXPECT_EQ(entries[i].verified, entries[i].id == 4) << i;
    }
    for (int64_t offset : {1, 49, 50, 137, 250, 299})
        expect_page(model, offset, 50);
    confirmed_replay kept;
    std::string error;
    // The replay stored before the upgrade is still found under row 4.
    ASSERT_EQ(store_->replay_of(4, kept, error), lookup_status::found) << error;
    EXPECT_EQ(kept.replay, replay_bytes(5));
    std::string email;
    // V301 has score 10 * (1 + 301 % 6) = 20 and rand 1.
    ASSERT_TRUE(store_->email_of("V301", 10 * (1 + 301 % 6), 1, email, error)) << error;
    EXPECT_EQ(email, "V301@x");
    // The first add after the upgrade must get the place the model predicts.
    EXPECT_EQ(add(entry("After", 40, 7), add_status::added), place_of_new(model, 40));
}

INSTANTIATE_TEST_SUITE_P(both, store_rank_test,
                         ::testing::Values(store_kind::sqlite, store_kind::postgres),
                         store_kind_name);

}  // namespace
