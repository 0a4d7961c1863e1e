/*
 * Turns an entry's score and id into one 64-bit ordering key and does the bucket arithmetic over
 * it. It walks the per-level counts down to the last-level bucket that holds a given place, and
 * writes the same key and the filling of the counts table as SQL. rank_find reads its counts only
 * through the reader it is handed, so the walk itself knows no store. The statements of
 * rank_fill_sql must run in their order, since each level is summed from the one below.
 */
#include "server/rank_tree.h"

bool rank_key(int64_t score, int64_t id, int64_t& key) {
    if (score < 0 || score > rank_max_score || id < 0 || id >= rank_id_limit)
        return false;
    // Subtracting from the maximum gives a higher score a smaller key, and the id in the low 32
    // bits breaks ties toward the earlier entry; score 2147483646 with id 5 gives (1 << 32) | 5 =
    // 4294967301.
    key = ((rank_max_score - score) << 32) | id;
    return true;
}

int rank_shift(int level) {
    // (7 - level) * 8: level 0 shifts by 56 and the last level by 8, so a last-level bucket groups
    // 256 consecutive ids of one score.
    return (rank_levels - level) * rank_fanout_bits;
}

int64_t rank_bucket(int level, int64_t key) {
    return key >> rank_shift(level);
}

int64_t rank_first_sibling(int64_t bucket) {
    // Clears the low 8 bits, the child's place under its parent: bucket 0x1234 has first sibling
    // 0x1200.
    return bucket & ~int64_t((1 << rank_fanout_bits) - 1);
}

rank_block rank_block_of(int64_t last_bucket) {
    // The smallest key in the bucket; its 8 varying bits lie inside the id's 32, so the high half
    // gives the score and the low half the first id.
    const int64_t first_key = last_bucket << rank_fanout_bits;
    rank_block block;
    block.score = rank_max_score - (first_key >> 32);
    block.first_id = first_key & (rank_id_limit - 1);
    block.end_id = block.first_id + (int64_t(1) << rank_fanout_bits);
    return block;
}

rank_walk rank_find(int64_t offset, const rank_count_reader& read, int64_t& last_bucket,
                    int64_t& within) {
    if (offset < 0)
        return rank_walk::past_end;
    // Level 0 has 128 buckets (keys are below 2^63); below it, the children
    // of the bucket chosen one level up.
    int64_t first = 0;
    // 63 - 56 = 7, so level 0 is searched over buckets [0, 128).
    int64_t end = int64_t(1) << (63 - rank_shift(0));
    int64_t remaining = offset;
    std::vector<rank_count> counts;
    for (int level = 0; level < rank_levels; ++level) {
        counts.clear();
        if (!read(level, first, end, counts))
            return rank_walk::failed;
        bool chosen = false;
        for (const rank_count& count : counts) {
            if (count.n <= 0)
                continue;
            // The place lies in this bucket when fewer entries remain than it holds; otherwise its
            // entries are skipped. With counts 3 and 5 and offset 4, the first is skipped
            // (remaining 1) and the second chosen.
            if (remaining < count.n) {
                // The children's range; past the last level there is none
                // (and the end of the greatest bucket would not fit).
                if (level < rank_last_level) {
                    first = count.bucket << rank_fanout_bits;
                    end = (count.bucket + 1) << rank_fanout_bits;
                }
                last_bucket = count.bucket;
                chosen = true;
                break;
            }
            remaining -= count.n;
        }
        // Every bucket was skipped: the offset is at or past the total.
        if (!chosen)
            return rank_walk::past_end;
    }
    // Counts entries that exist in the bucket, not id positions, since ids inside a block may be
    // absent.
    within = remaining;
    return rank_walk::found;
}

std::string rank_key_sql(const std::string& prefix, bool postgres) {
    // The outer parentheses keep the key whole when rank_fill_sql follows it with a shift.
    return "((" + std::to_string(rank_max_score) + " - " + prefix + "score" +
           (postgres ? "::bigint" : "") + ") << 32 | " + prefix + "id)";
}

std::vector<std::string> rank_fill_sql(bool postgres) {
    std::vector<std::string> statements;
    // GROUP BY 2 groups by the second selected column, the bucket.
    statements.push_back("INSERT INTO rank_counts (level, bucket, n) SELECT " +
                         std::to_string(rank_last_level) + ", " + rank_key_sql("", postgres) +
                         " >> " + std::to_string(rank_shift(rank_last_level)) +
                         ", count(*) FROM scores GROUP BY 2");
    // Each level sums the rows just inserted for the level below, so the statements must run in
    // the vector's order.
    for (int level = rank_last_level - 1; level >= 0; --level)
        statements.push_back(
            "INSERT INTO rank_counts (level, bucket, n) SELECT " + std::to_string(level) +
            ", bucket >> " + std::to_string(rank_fanout_bits) +
            ", sum(n) FROM rank_counts WHERE level = " + std::to_string(level + 1) + " GROUP BY 2");
    return statements;
}
