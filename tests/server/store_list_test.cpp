// The lists read by key on both stores: a search by name (whole or the
// start, ASCII letters in either case), the confirmed entries, their places
// and their pages from the last entry on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/score_store.h"
#include "store_fixture.h"

namespace {

// Names and scores made for the searches: ties, capitals, markup, a name
// that is the start of others.
struct seeded {
    const char* name;
    int score;
};
const seeded seeds[] = {{"Kim & Jo", 500}, {"kim", 300},     {"KIMBERLY", 400}, {"Kim & Jo", 100},
                        {"Ann", 900},      {"ki<m>", 50},    {"kim", 300},      {"Bob", 700},
                        {"Kimo", 300},     {"Kim & Jo", 500}};

class store_list : public store_test {
protected:
    void seed() {
        for (size_t i = 0; i < sizeof seeds / sizeof seeds[0]; ++i)
            ids.push_back(add_id(entry(seeds[i].name, seeds[i].score, static_cast<int>(i))));
    }
    // Every entry of `query`, `limit` at a time, each page from the last one
    // on; stops after 50 pages.
    std::vector<hall_entry> walk(list_query query, int limit) {
        std::vector<hall_entry> out;
        for (int page = 0; page < 50; ++page) {
            std::vector<hall_entry> entries;
            std::string error;
            EXPECT_TRUE(store_->list(query, limit, entries, error)) << error;
            EXPECT_LE(entries.size(), static_cast<size_t>(limit));
            if (entries.empty())
                break;
            out.insert(out.end(), entries.begin(), entries.end());
            query.after = entries.back().id;
        }
        return out;
    }
    std::vector<int64_t> ids;
};

// "name score rank" for each entry, to compare lists in one line.
std::string shown(const std::vector<hall_entry>& entries) {
    std::string out;
    for (const hall_entry& e : entries)
        out += e.name + " " + std::to_string(e.score) + " #" + std::to_string(e.rank) + "; ";
    return out;
}

TEST_P(store_list, a_search_finds_names_by_their_start_in_either_case_with_their_places) {
    seed();
    struct search_case {
        list_kind kind;
        const char* text;
        const char* expected;
    };
    // Places: Ann 900, Bob 700, Kim & Jo 500 (ids 1, 10), KIMBERLY 400,
    // kim 300 (ids 2, 7), Kimo 300, Kim & Jo 100, ki<m> 50.
    const search_case cases[] = {
        {list_kind::name_prefix, "KIM",
         "kim 300 #6; kim 300 #7; Kim & Jo 500 #3; Kim & Jo 500 #4; Kim & Jo 100 #9; "
         "KIMBERLY 400 #5; Kimo 300 #8; "},
        {list_kind::name_exact, "kim & jo", "Kim & Jo 500 #3; Kim & Jo 500 #4; Kim & Jo 100 #9; "},
        {list_kind::name_exact, "KIM", "kim 300 #6; kim 300 #7; "},
        {list_kind::name_prefix, "ki<", "ki<m> 50 #10; "},
        {list_kind::name_prefix, "b", "Bob 700 #2; "},
        {list_kind::name_exact, "ki", ""},
        {list_kind::name_prefix, "z", ""},
        {list_kind::name_prefix, "", ""},
    };
    for (const search_case& c : cases) {
        list_query query;
        query.kind = c.kind;
        query.name = c.text;
        // The same list whatever the page size.
        for (int limit : {1, 2, 3, 50})
            EXPECT_EQ(shown(walk(query, limit)), c.expected) << c.text << ", pages of " << limit;
    }
}

TEST_P(store_list, a_page_goes_on_only_from_an_entry_of_its_own_list) {
    seed();
    list_query query;
    query.kind = list_kind::name_exact;
    query.name = "kim";
    std::vector<hall_entry> entries;
    std::string error;
    struct after_case {
        int64_t after;
        size_t expected;
    };
    const after_case cases[] = {
        {0, 2},               // from the top
        {ids[1], 1},          // after the first "kim"
        {ids[6], 0},          // after the last one
        {ids[4], 0},          // "Ann" is not in the list
        {ids.back() + 50, 0}  // no such entry
    };
    for (const after_case& c : cases) {
        query.after = c.after;
        ASSERT_TRUE(store_->list(query, 10, entries, error)) << error;
        EXPECT_EQ(entries.size(), c.expected) << "after " << c.after;
    }
}

TEST_P(store_list, the_confirmed_list_holds_only_entries_a_replay_confirmed) {
    seed();
    list_query query;
    query.kind = list_kind::confirmed;
    EXPECT_EQ(shown(walk(query, 5)), "");
    confirmed_replay confirmed;
    std::string error;
    ASSERT_EQ(store_->confirm(claim("kim", 300, 6), hash_of(1), replay_bytes(1), confirmed, error),
              confirm_status::confirmed)
        << error;
    ASSERT_EQ(
        store_->confirm(claim("Kim & Jo", 100, 3), hash_of(2), replay_bytes(2), confirmed, error),
        confirm_status::confirmed)
        << error;
    ASSERT_EQ(store_->confirm(claim("Bob", 700, 7), hash_of(3), replay_bytes(3), confirmed, error),
              confirm_status::confirmed)
        << error;
    for (int limit : {1, 2, 10}) {
        const std::vector<hall_entry> entries = walk(query, limit);
        EXPECT_EQ(shown(entries), "Bob 700 #2; kim 300 #7; Kim & Jo 100 #9; ") << limit;
        for (const hall_entry& e : entries)
            EXPECT_TRUE(e.verified) << e.name;
    }
}

// Enough entries that a place is read from the counts of several buckets,
// with ids far apart and scores from the whole range.
TEST_P(store_list, places_in_a_list_match_the_places_of_the_whole_table) {
    for (int i = 0; i < 600; ++i)
        add(entry((i % 3 ? "Pat" : "pit") + std::to_string(i % 7), (i * 7919) % 1000, i),
            add_status::added);
    int64_t total = 0;
    std::vector<hall_entry> whole = all(total);
    list_query query;
    query.kind = list_kind::name_prefix;
    query.name = "PAT";
    const std::vector<hall_entry> found = walk(query, 37);
    EXPECT_EQ(found.size(), 400u);
    for (const hall_entry& e : found) {
        ASSERT_GE(e.rank, 1);
        ASSERT_LE(e.rank, total);
        EXPECT_EQ(whole[static_cast<size_t>(e.rank - 1)].id, e.id) << e.name;
    }
}

// Each name's best as the whole table gives it: its first row, best first.
std::vector<hall_entry> bests_of(const std::vector<hall_entry>& whole) {
    std::vector<hall_entry> bests;
    for (const hall_entry& e : whole) {
        bool seen = false;
        for (const hall_entry& b : bests)
            seen = seen || b.name == e.name;
        if (!seen)
            bests.push_back(e);
    }
    return bests;
}

TEST_P(store_list, each_names_best_follows_new_scores_deletions_and_changes) {
    seed();
    list_query query;
    query.kind = list_kind::best_of_each;
    // Ties go to the earlier entry; "kim" and "KIMBERLY" are other names.
    const char* const expected =
        "Ann 900 #1; Bob 700 #2; Kim & Jo 500 #3; KIMBERLY 400 #5; kim 300 #6; Kimo 300 #8; "
        "ki<m> 50 #10; ";
    for (int limit : {1, 2, 3, 50})
        EXPECT_EQ(shown(walk(query, limit)), expected) << limit;
    // A better score replaces a best, a worse one does not; the administrator
    // deletes a best and changes a score by hand.
    add(entry("kim", 800, 40), add_status::added);
    add(entry("Bob", 10, 41), add_status::added);
    ASSERT_TRUE(run_sql("DELETE FROM scores WHERE id = " + std::to_string(ids[0]) +
                        "; DELETE FROM scores WHERE name = 'Ann';"
                        " UPDATE scores SET score = 20 WHERE id = " +
                        std::to_string(ids[7]) +
                        "; UPDATE scores SET name = 'Kimo' WHERE id = " + std::to_string(ids[2])));
    int64_t total = 0;
    const std::vector<hall_entry> model = bests_of(all(total));
    EXPECT_EQ(shown(walk(query, 2)), shown(model));
    EXPECT_EQ(shown(model), "kim 800 #1; Kim & Jo 500 #2; Kimo 400 #3; ki<m> 50 #8; Bob 20 #9; ")
        << "the model itself";
}

TEST_P(store_list, an_upgraded_store_fills_each_names_best_from_its_rows) {
    seed();
    add(entry("Kimo", 990, 50), add_status::added);
    store_.reset();
    // Back to the schema before the lists, as an older server left it.
    const char* const downgrade =
        GetParam() == store_kind::postgres
            ? "DROP TRIGGER scores_best ON scores; DROP TABLE best_scores;"
              " DROP INDEX scores_by_name; DROP INDEX scores_confirmed;"
              " UPDATE schema_version SET version = 4;"
            : "DROP TRIGGER scores_best_insert; DROP TRIGGER scores_best_delete;"
              " DROP TRIGGER scores_best_update; DROP TABLE best_scores;"
              " DROP INDEX scores_by_name; DROP INDEX scores_confirmed; PRAGMA user_version = 4;";
    ASSERT_TRUE(run_sql(downgrade));
    store_ = open_store();
    ASSERT_TRUE(store_ != nullptr);
    int64_t total = 0;
    const std::vector<hall_entry> model = bests_of(all(total));
    ASSERT_EQ(model.size(), 7u);
    list_query query;
    query.kind = list_kind::best_of_each;
    EXPECT_EQ(shown(walk(query, 3)), shown(model));
    query.kind = list_kind::name_prefix;
    query.name = "kimo";
    EXPECT_EQ(shown(walk(query, 3)), "Kimo 990 #1; Kimo 300 #9; ");
}

INSTANTIATE_TEST_SUITE_P(both, store_list,
                         ::testing::Values(store_kind::sqlite, store_kind::postgres),
                         store_kind_name);

}  // namespace
