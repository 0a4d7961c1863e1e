// The arithmetic of places without counting rows, against a plain sorted list
// of entries with the far ends of both ranges: scores 0 and 2^31 - 1, ids up
// to 2^32 - 1, and ties whose ids straddle the blocks of every level.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "server/rank_tree.h"

namespace {

struct model_entry {
    int64_t score;
    int64_t id;
};

std::vector<model_entry> entries_at_the_edges() {
    std::vector<model_entry> entries;
    const int64_t ids[] = {0, 1, 255, 256, 257, 65535, 65536, 16777215, 16777216, 4294967295};
    const int64_t scores[] = {0, 10, 20, 2560, 2147483640, 2147483647};
    for (int64_t score : scores) {
        for (int64_t id : ids)
            entries.push_back({score, id});
    }
    // A crowd of ties in one score whose ids run over several blocks.
    for (int64_t id = 1000; id < 1700; id += 3)
        entries.push_back({500, id});
    std::sort(entries.begin(), entries.end(), [](const model_entry& a, const model_entry& b) {
        return a.score != b.score ? a.score > b.score : a.id < b.id;
    });
    return entries;
}

// rank_counts as the triggers keep it, from the keys of `entries`.
std::map<std::pair<int, int64_t>, int64_t> counts_of(const std::vector<model_entry>& entries) {
    std::map<std::pair<int, int64_t>, int64_t> counts;
    for (const model_entry& e : entries) {
        int64_t key = 0;
        EXPECT_TRUE(rank_key(e.score, e.id, key));
        for (int level = 0; level < rank_levels; ++level)
            ++counts[{level, rank_bucket(level, key)}];
    }
    return counts;
}

TEST(rank_tree_test, keys_follow_the_table_order_and_refuse_what_they_cannot_hold) {
    const std::vector<model_entry> entries = entries_at_the_edges();
    int64_t previous = -1;
    for (const model_entry& e : entries) {
        int64_t key = 0;
        ASSERT_TRUE(rank_key(e.score, e.id, key)) << e.score << " " << e.id;
        EXPECT_GT(key, previous) << e.score << " " << e.id;
        previous = key;
        const rank_block block = rank_block_of(rank_bucket(rank_last_level, key));
        EXPECT_EQ(block.score, e.score);
        EXPECT_LE(block.first_id, e.id);
        EXPECT_LT(e.id, block.end_id);
        EXPECT_EQ(block.end_id - block.first_id, 256);
    }
    const model_entry refused[] = {
        {-10, 1}, {2147483648LL, 1}, {10, -1}, {10, 4294967296LL}, {10, INT64_MAX}};
    for (const model_entry& e : refused) {
        int64_t key = 0;
        EXPECT_FALSE(rank_key(e.score, e.id, key)) << e.score << " " << e.id;
    }
}

TEST(rank_tree_test, elder_siblings_and_the_walk_down_agree_with_the_sorted_list) {
    const std::vector<model_entry> entries = entries_at_the_edges();
    std::map<std::pair<int, int64_t>, int64_t> counts = counts_of(entries);
    int reads = 0;
    const rank_count_reader read = [&](int level, int64_t first, int64_t end,
                                       std::vector<rank_count>& out) {
        ++reads;
        for (auto at = counts.lower_bound({level, first});
             at != counts.end() && at->first.first == level && at->first.second < end; ++at)
            out.push_back({at->first.second, at->second});
        return true;
    };
    for (size_t place = 0; place < entries.size(); ++place) {
        int64_t key = 0;
        ASSERT_TRUE(rank_key(entries[place].score, entries[place].id, key));
        // The place from the elder siblings at every level and the elders
        // in the last bucket, as the stores add it up.
        int64_t before = 0;
        for (int level = 0; level < rank_levels; ++level) {
            const int64_t bucket = rank_bucket(level, key);
            for (int64_t b = rank_first_sibling(bucket); b < bucket; ++b) {
                auto at = counts.find({level, b});
                before += at == counts.end() ? 0 : at->second;
            }
        }
        int64_t elders = 0;
        const int64_t last = rank_bucket(rank_last_level, key);
        for (size_t i = 0; i < place; ++i) {
            int64_t other = 0;
            rank_key(entries[i].score, entries[i].id, other);
            elders += rank_bucket(rank_last_level, other) == last ? 1 : 0;
        }
        EXPECT_EQ(before + elders, static_cast<int64_t>(place));
        // The walk down from the place finds the same bucket and offset.
        int64_t found = -1;
        int64_t within = -1;
        reads = 0;
        ASSERT_EQ(rank_find(static_cast<int64_t>(place), read, found, within), rank_walk::found);
        EXPECT_EQ(found, last) << place;
        EXPECT_EQ(within, elders) << place;
        EXPECT_EQ(reads, rank_levels);
    }
    int64_t found = 0;
    int64_t within = 0;
    EXPECT_EQ(rank_find(static_cast<int64_t>(entries.size()), read, found, within),
              rank_walk::past_end);
    EXPECT_EQ(rank_find(-1, read, found, within), rank_walk::past_end);
    const rank_count_reader failing = [](int, int64_t, int64_t, std::vector<rank_count>&) {
        return false;
    };
    EXPECT_EQ(rank_find(0, failing, found, within), rank_walk::failed);
}

}  // namespace
