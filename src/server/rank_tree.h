// Places in the hall of fame without counting rows. Every entry has a key, a
// number whose order is the table's order: the higher score first, then the
// earlier entry (the smaller id). A table of counts, rank_counts (level,
// bucket, n), says how many keys fall into each bucket at seven levels: at
// level l a bucket is key >> (56 - 8 l), so a bucket has up to 256 children
// one level down and a bucket of the last level holds up to 256 ids of one
// score. The place of an entry is the sum of the counts of its buckets' elder
// siblings (at most 255 a level) plus the entries before it in its last
// bucket; the entry at a place is found by walking down the levels. Both cost
// the same at ten entries and at ten million. Triggers keep the counts in step
// with the rows; the total is the sum of level 0.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

enum { rank_levels = 7, rank_fanout_bits = 8, rank_last_level = rank_levels - 1 };

// Scores run from 0 to 2^31 - 1 and ids from 0 to 2^32 - 1 in a key.
const int64_t rank_max_score = 2147483647;
const int64_t rank_id_limit = int64_t(1) << 32;

// The key of an entry; false when its score or id lies outside the ranges above.
bool rank_key(int64_t score, int64_t id, int64_t& key);
// How far a key is shifted right to give its bucket at `level`.
int rank_shift(int level);
// The bucket of `key` at `level`.
int64_t rank_bucket(int level, int64_t key);
// The first bucket with the same parent as `bucket`: its elder siblings run
// from there up to it.
int64_t rank_first_sibling(int64_t bucket);

// The entries a bucket of the last level can hold: one score, ids in
// [first_id, end_id).
struct rank_block {
    int64_t score = 0;
    int64_t first_id = 0;
    int64_t end_id = 0;
};
rank_block rank_block_of(int64_t last_bucket);

// One row of rank_counts at a level.
struct rank_count {
    int64_t bucket = 0;
    int64_t n = 0;
};
// Reads the counts of `level` whose buckets lie in [first, end), in order of
// bucket; false when the store failed.
typedef std::function<bool(int level, int64_t first, int64_t end, std::vector<rank_count>& counts)>
    rank_count_reader;

enum class rank_walk { found, past_end, failed };
// Walks down to the bucket of the last level that holds place `offset`
// (0 = the best entry); `within` is the offset inside that bucket's block.
rank_walk rank_find(int64_t offset, const rank_count_reader& read, int64_t& last_bucket,
                    int64_t& within);

// The key as SQL over the columns `<prefix>score` and `<prefix>id` (prefix
// "NEW." or "OLD." in a trigger, "" in a query); PostgreSQL needs the score
// widened before the subtraction.
std::string rank_key_sql(const std::string& prefix, bool postgres);
// The statements that fill an empty rank_counts from the rows of scores: the
// last level from the rows, each level above from the one below.
std::vector<std::string> rank_fill_sql(bool postgres);
