#include "server/sqlite_list.h"

#include <sqlite3.h>

#include "server/rank_tree.h"
#include "server/sqlite_statement.h"

namespace {

// Above every score: the start of a list that is ordered best first.
const int64_t above_every_score = rank_max_score + 1;

// One step of a list: a statement over an index and the values it takes. A
// list runs its steps in turn until it has its rows.
struct list_step {
    std::string sql;
    std::vector<std::string> texts;  // bound first, from ?1 on
    std::vector<int64_t> numbers;    // bound after the texts
};

const char* const entry_columns = "SELECT name, score, submitted, verified, id FROM scores";

// Where the list goes on from: the entry `after`, its folded name and score.
struct list_key {
    std::string folded;
    int64_t score = above_every_score;
    int64_t id = 0;
};

// The key of entry `after`; missing when there is no such entry.
lookup_status key_of(sqlite3* db, int64_t after, list_key& key, std::string& error) {
    sqlite_statement find(db, "SELECT lower(name), score, verified FROM scores WHERE id = ?1");
    find.bind(1, after);
    const lookup_status found = step_to_row(find, error);
    if (found != lookup_status::found)
        return found;
    key.folded = find.text(0);
    key.score = find.integer(1);
    key.id = after;
    return lookup_status::found;
}

// True when the entry with this key belongs to the list of `query`: a page
// goes on only from an entry of its own list.
bool key_in_list(const list_query& query, const list_key& key) {
    const std::string wanted = folded_name(query.name);
    if (query.kind == list_kind::name_exact)
        return key.folded == wanted;
    if (query.kind == list_kind::name_prefix)
        return key.folded.compare(0, wanted.size(), wanted) == 0;
    return true;
}

// The steps of a confirmed list: the rest of the key's score, then the lower
// scores, along the partial index of confirmed entries.
void confirmed_steps(const list_key& key, bool after, std::vector<list_step>& steps) {
    const std::string from =
        std::string(entry_columns) + " INDEXED BY scores_confirmed WHERE verified = 1 AND ";
    if (after)
        steps.push_back({from + "score = ?1 AND id > ?2 ORDER BY score DESC, id LIMIT ?3",
                         {},
                         {key.score, key.id}});
    steps.push_back({from + "score < ?1 ORDER BY score DESC, id LIMIT ?2",
                     {},
                     {after ? key.score : above_every_score}});
}

// The steps of the list of each name's best: the table of bests along its
// index, the rest of the key's score, then the lower scores.
void best_steps(const list_key& key, bool after, std::vector<list_step>& steps) {
    const std::string from =
        "SELECT s.name, s.score, s.submitted, s.verified, s.id FROM best_scores AS b"
        " INDEXED BY best_by_rank CROSS JOIN scores AS s ON s.id = b.id WHERE ";
    if (after)
        steps.push_back({from + "b.score = ?1 AND b.id > ?2 ORDER BY b.score DESC, b.id LIMIT ?3",
                         {},
                         {key.score, key.id}});
    steps.push_back({from + "b.score < ?1 ORDER BY b.score DESC, b.id LIMIT ?2",
                     {},
                     {after ? key.score : above_every_score}});
}

// The steps of a search along the index of folded names: the rest of the
// key's name (its score, then lower ones), then for a prefix the names past it.
void name_steps(const list_query& query, const list_key& key, bool after,
                std::vector<list_step>& steps) {
    const std::string from = std::string(entry_columns) + " INDEXED BY scores_by_name WHERE ";
    const std::string wanted = folded_name(query.name);
    const std::string same_name = after ? key.folded : wanted;
    if (after)
        steps.push_back({from + "lower(name) = ?1 AND score = ?2 AND id > ?3"
                                " ORDER BY score DESC, id LIMIT ?4",
                         {same_name},
                         {key.score, key.id}});
    if (after || query.kind == list_kind::name_exact)
        steps.push_back({from + "lower(name) = ?1 AND score < ?2 ORDER BY score DESC, id LIMIT ?3",
                         {same_name},
                         {after ? key.score : above_every_score}});
    if (query.kind != list_kind::name_prefix)
        return;
    std::string end;
    const bool bounded = prefix_end(wanted, end);
    list_step past{from + "lower(name) " + (after ? ">" : ">=") + " ?1", {same_name}, {}};
    if (bounded) {
        past.sql += " AND lower(name) < ?2";
        past.texts.push_back(end);
    }
    past.sql +=
        " ORDER BY lower(name), score DESC, id LIMIT ?" + std::to_string(past.texts.size() + 1);
    steps.push_back(past);
}

// Runs one step for up to `wanted` more rows, each with its place.
bool run_step(sqlite3* db, const list_step& step, int64_t wanted, std::vector<hall_entry>& entries,
              std::string& error) {
    sqlite_statement query(db, step.sql.c_str());
    if (!query.ready()) {
        error = query.message();
        return false;
    }
    int index = 1;
    for (const std::string& text : step.texts)
        query.bind(index++, text);
    for (int64_t number : step.numbers)
        query.bind(index++, number);
    query.bind(index, wanted);
    int result;
    while ((result = query.step()) == SQLITE_ROW) {
        hall_entry entry;
        entry.name = query.text(0);
        entry.score = static_cast<int>(query.integer(1));
        entry.time = query.integer(2);
        entry.verified = query.integer(3) != 0;
        entry.id = query.integer(4);
        int64_t before = 0;
        if (!sqlite_places_before(db, entry.score, entry.id, before, error))
            return false;
        entry.rank = before + 1;
        entries.push_back(entry);
    }
    if (result != SQLITE_DONE) {
        error = query.message();
        return false;
    }
    return true;
}

}  // namespace

bool sqlite_places_before(sqlite3* db, int64_t score, int64_t id, int64_t& before,
                          std::string& error) {
    int64_t key = 0;
    if (!rank_key(score, id, key)) {
        error = "entry " + std::to_string(id) + " lies outside the ranges the ranks can hold";
        return false;
    }
    sqlite_statement sum(db,
                         "SELECT coalesce(sum(n), 0) FROM rank_counts"
                         " WHERE level = ?1 AND bucket >= ?2 AND bucket < ?3");
    before = 0;
    for (int level = 0; level < rank_levels; ++level) {
        const int64_t bucket = rank_bucket(level, key);
        sum.reset();
        sum.bind(1, static_cast<int64_t>(level));
        sum.bind(2, rank_first_sibling(bucket));
        sum.bind(3, bucket);
        if (!sum.ready() || sum.step() != SQLITE_ROW) {
            error = sum.message();
            return false;
        }
        before += sum.integer(0);
    }
    const rank_block block = rank_block_of(rank_bucket(rank_last_level, key));
    sqlite_statement elders(db,
                            "SELECT count(*) FROM scores INDEXED BY scores_by_rank"
                            " WHERE score = ?1 AND id >= ?2 AND id < ?3");
    elders.bind(1, score);
    elders.bind(2, block.first_id);
    elders.bind(3, id);
    if (!elders.ready() || elders.step() != SQLITE_ROW) {
        error = elders.message();
        return false;
    }
    before += elders.integer(0);
    return true;
}

bool sqlite_list(sqlite3* db, const list_query& query, int limit, std::vector<hall_entry>& entries,
                 std::string& error) {
    entries.clear();
    if (limit <= 0 || (is_name_search(query.kind) && query.name.empty()))
        return true;
    list_key key;
    const bool after = query.after != 0;
    if (after) {
        const lookup_status found = key_of(db, query.after, key, error);
        if (found == lookup_status::failed)
            return false;
        if (found == lookup_status::missing || !key_in_list(query, key))
            return true;
    }
    std::vector<list_step> steps;
    if (query.kind == list_kind::confirmed)
        confirmed_steps(key, after, steps);
    else if (query.kind == list_kind::best_of_each)
        best_steps(key, after, steps);
    else
        name_steps(query, key, after, steps);
    for (const list_step& step : steps) {
        const int64_t wanted = limit - static_cast<int64_t>(entries.size());
        if (wanted <= 0)
            break;
        if (!run_step(db, step, wanted, entries, error))
            return false;
    }
    return true;
}
