/*
 * Serves the score store from PostgreSQL. Each public call leases a connection slot, reuses or
 * reopens that slot's link, runs its statements through libpqxx and turns any exception into an
 * error text and a failed status. open sizes the link table and the slot pool, then brings the
 * schema up to date on one connection before any other call can use the store; close empties the
 * pool and drops every link. Places come from the rank counts (scores_place_before, scores_page),
 * not from counting rows. A list read by key is a series of steps, each an index-ordered query
 * that goes on from a key entry, run in one read transaction until the limit is filled.
 */
#include "server/postgres_store.h"

#include <exception>
#include <pqxx/pqxx>

#include "server/postgres_schema.h"
#include "server/rank_tree.h"

// One connection, opened from the uri as the link is built; a failure to connect throws, and
// connected catches it.
struct postgres_store::link {
    explicit link(const std::string& uri) : connection(uri) {}
    pqxx::connection connection;
};

namespace {

const char* const closed_message = "the store is closed";

// Above every score: the start of a list that is ordered best first.
const long long above_every_score = rank_max_score + 1;
// The columns of a list's rows, the last one the entry's place less one from
// the rank counts (scores_place_before), so a step is one round trip.
const char* const entry_columns =
    "SELECT name, score, submitted, verified, id, scores_place_before(score, id) FROM scores"
    " WHERE ";
// Written exactly as the expression of the scores_by_name index, so the queries below can be read
// along that index.
const char* const folded_column = "lower(name COLLATE \"C\")";

// One step of a list: a statement over an index and its values as text (the
// server reads each as its column's type); the row count wanted comes last.
struct list_step {
    std::string sql;
    // The count of values sets the placeholder number of the limit, which list appends last: with
    // two values here the limit is $3.
    std::vector<std::string> values;
};

// Where the list goes on from: the entry `after`, its folded name and score.
struct list_key {
    std::string folded;
    // With no `after`, the score stays above every score, so a step's "score < $1" takes every
    // score.
    long long score = above_every_score;
    long long id = 0;
};

// Whether the entry a list goes on after belongs to that list. For the prefix "ab", the folded
// name "abc" matches because compare(0, 2, "ab") is 0, while "a" is shorter and fails. Any key is
// taken for the confirmed list and the list of each name's best.
bool key_in_list(const list_query& query, const list_key& key) {
    const std::string wanted = folded_name(query.name);
    if (query.kind == list_kind::name_exact)
        return key.folded == wanted;
    if (query.kind == list_kind::name_prefix)
        return key.folded.compare(0, wanted.size(), wanted) == 0;
    return true;
}

// The rest of the key's score, then the lower scores, along the partial
// index of confirmed entries.
void confirmed_steps(const list_key& key, bool after, std::vector<list_step>& steps) {
    // After the key score 500 and id 7, the first step reads score = 500 AND id > 7 and the second
    // reads score < 500; without a key, only the second runs, from above every score.
    const std::string from = std::string(entry_columns) + "verified AND ";
    if (after)
        steps.push_back({from + "score = $1 AND id > $2 ORDER BY score DESC, id LIMIT $3",
                         {std::to_string(key.score), std::to_string(key.id)}});
    // The text value is cast, so the comparison takes it as a bigint.
    steps.push_back({from + "score < $1::bigint ORDER BY score DESC, id LIMIT $2",
                     {std::to_string(after ? key.score : above_every_score)}});
}

// The table of each name's best along its index: the rest of the key's
// score, then the lower scores.
void best_steps(const list_key& key, bool after, std::vector<list_step>& steps) {
    // best_scores gives the order along best_by_rank; the join to scores adds the submission time,
    // the mark and the place.
    const std::string from =
        "SELECT s.name, s.score, s.submitted, s.verified, s.id,"
        " scores_place_before(s.score, s.id) FROM best_scores AS b"
        " JOIN scores AS s ON s.id = b.id WHERE ";
    if (after)
        steps.push_back({from + "b.score = $1 AND b.id > $2 ORDER BY b.score DESC, b.id LIMIT $3",
                         {std::to_string(key.score), std::to_string(key.id)}});
    steps.push_back({from + "b.score < $1::bigint ORDER BY b.score DESC, b.id LIMIT $2",
                     {std::to_string(after ? key.score : above_every_score)}});
}

// Along the index of folded names: the rest of the key's name, then for a
// prefix the names past it.
void name_steps(const list_query& query, const list_key& key, bool after,
                std::vector<list_step>& steps) {
    const std::string from = std::string(entry_columns) + folded_column;
    const std::string wanted = folded_name(query.name);
    // With a key this is its folded name, which key_in_list has already matched to the search.
    // Without a key it is the searched name itself.
    const std::string same_name = after ? key.folded : wanted;
    if (after)
        steps.push_back({from + " = $1 AND score = $2 AND id > $3 ORDER BY score DESC, id LIMIT $4",
                         {same_name, std::to_string(key.score), std::to_string(key.id)}});
    // A prefix search with no key skips these steps: its range step below starts at the prefix
    // itself (>=) and already covers the rows of that name.
    if (after || query.kind == list_kind::name_exact)
        steps.push_back({from + " = $1 AND score < $2::bigint ORDER BY score DESC, id LIMIT $3",
                         {same_name, std::to_string(after ? key.score : above_every_score)}});
    // For the prefix "ab" after "abc" (score 300, id 9), the steps are: "abc" at score 300 with id
    // > 9, then "abc" below 300, then names past "abc" inside the prefix, in name order.
    if (query.kind != list_kind::name_prefix)
        return;
    std::string end;
    list_step past{from + (after ? " > $1" : " >= $1"), {same_name}};
    // When prefix_end gives a bound, the range stops before it; with no bound, the range runs on
    // to the end of the index.
    if (prefix_end(wanted, end)) {
        past.sql += std::string(" AND ") + folded_column + " < $2";
        past.values.push_back(end);
    }
    // The limit takes the next free placeholder: $2 with no bound, $3 with one.
    past.sql += std::string(" ORDER BY ") + folded_column + ", score DESC, id LIMIT $" +
                std::to_string(past.values.size() + 1);
    steps.push_back(past);
}

}  // namespace

// A connection count below 1 becomes 1, so the pool always has a slot.
postgres_store::postgres_store(const std::string& uri, int connections)
    : uri_(uri), connection_count_(connections < 1 ? 1 : connections) {}

postgres_store::~postgres_store() {
    close();
}

// A negative slot is taken to mean the store is closed. An open link is reused; otherwise a new
// one is made, and a failed attempt leaves the slot empty, so the next call tries again.
postgres_store::link* postgres_store::connected(int slot, std::string& error) {
    if (slot < 0) {
        error = closed_message;
        return nullptr;
    }
    std::unique_ptr<link>& held = links_[static_cast<size_t>(slot)];
    try {
        if (held && held->connection.is_open())
            return held.get();
        held.reset(new link(uri_));
        return held.get();
    } catch (const std::exception& failure) {
        held.reset();
        error = std::string("cannot connect to PostgreSQL: ") + failure.what();
        return nullptr;
    }
}

// A store that already has links counts as open. The lease ends at the closing brace, before close
// empties the pool on failure.
bool postgres_store::open(std::string& error) {
    if (!links_.empty())
        return true;
    links_.resize(static_cast<size_t>(connection_count_));
    slots_.open(connection_count_);
    bool ok = false;
    {
        slot_lease lease(slots_);
        link* db = connected(lease.slot(), error);
        ok = db && postgres_upgrade(db->connection, error);
    }
    if (!ok)
        close();
    return ok;
}

// Every link is disconnected and dropped, then the table is cleared, so open can set the store up
// again.
void postgres_store::close() {
    slots_.close();
    for (std::unique_ptr<link>& held : links_) {
        try {
            if (held)
                held->connection.disconnect();
        } catch (const std::exception&) {
            // Closing a broken connection has nothing left to lose.
        }
        held.reset();
    }
    links_.clear();
}

// Returns added for a new row and already_recorded for an entry with the same name, score and
// rand; either way it gives the entry's id and its rank.
add_status postgres_store::add(const stored_submission& entry, int64_t& rank, int64_t& id,
                               std::string& error) {
    slot_lease lease(slots_);
    link* db = connected(lease.slot(), error);
    if (!db)
        return add_status::failed;
    try {
        // The insert commits by itself (durable once it returns), and the
        // place is read after it: the counts' rows the insert locks stay
        // locked only for the insert, so submissions from other threads and
        // processes wait for each other as briefly as can be.
        pqxx::nontransaction work(db->connection);
        pqxx::result inserted = work.exec_params(
            "INSERT INTO scores (name, score, email, rand, address, submitted, check_value)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (name, score, rand) DO NOTHING"
            " RETURNING id",
            entry.name, entry.score, entry.email, entry.rand, entry.address,
            static_cast<long long>(entry.time), entry.check);
        // No returned row means the insert met an existing (name, score, rand), so the existing
        // entry's id is read instead.
        const bool added = inserted.size() == 1;
        pqxx::result found =
            added ? inserted
                  : work.exec_params(
                        "SELECT id FROM scores WHERE name = $1 AND score = $2 AND rand = $3",
                        entry.name, entry.score, entry.rand);
        if (found.empty()) {
            error = "the entry is not there after it was stored";
            return add_status::failed;
        }
        id = found[0][0].as<long long>();
        int64_t key = 0;
        // Only an entry whose score and id fit the rank key can be placed by the counts.
        if (!rank_key(entry.score, id, key)) {
            error = "entry " + std::to_string(id) + " lies outside the ranges the ranks can hold";
            return add_status::failed;
        }
        // The statement text is built once and shared by every call.
        static const std::string places_before = postgres_places_before_sql();
        pqxx::result counted = work.exec_params(places_before, static_cast<long long>(entry.score),
                                                static_cast<long long>(id));
        // The place is one past the entries before it: 41 before gives rank 42.
        rank = counted[0][0].as<long long>() + 1;
        return added ? add_status::added : add_status::already_recorded;
    } catch (const std::exception& failure) {
        error = failure.what();
        return add_status::failed;
    }
}

// The rank comes from the offset and the row's position: offset 50, third row, rank 53. False only
// when the statement gives no row at all.
bool postgres_store::page_in_transaction(link& db, int64_t offset, int limit,
                                         std::vector<hall_entry>& entries, int64_t& total) {
    // One statement, so one round trip and one snapshot: the total beside
    // the page that scores_page walks to (a row of nulls past the end).
    pqxx::nontransaction work(db.connection);
    pqxx::result rows = work.exec_params(
        "SELECT t.total, p.name, p.score, p.submitted, p.verified, p.id FROM"
        " (SELECT coalesce(sum(n), 0) AS total FROM rank_counts WHERE level = 0) AS t"
        " LEFT JOIN LATERAL scores_page($1, $2) AS p ON TRUE ORDER BY p.score DESC, p.id",
        static_cast<long long>(offset), limit);
    if (rows.empty())
        return false;
    total = rows[0][0].as<long long>();
    for (const pqxx::row& row : rows) {
        // A null id is the row of nulls the left join leaves when scores_page returns nothing;
        // only the total is read from it.
        if (row[5].is_null())
            break;
        hall_entry entry;
        entry.rank = offset + 1 + static_cast<int64_t>(entries.size());
        entry.name = row[1].as<std::string>();
        entry.score = row[2].as<int>();
        entry.time = row[3].as<long long>();
        entry.verified = row[4].as<bool>();
        entry.id = row[5].as<long long>();
        entries.push_back(entry);
    }
    return true;
}

// On any failure the entries are cleared, so the caller never sees half a page.
bool postgres_store::page(int64_t offset, int limit, std::vector<hall_entry>& entries,
                          int64_t& total, std::string& error) {
    entries.clear();
    slot_lease lease(slots_);
    link* db = connected(lease.slot(), error);
    if (!db)
        return false;
    try {
        if (page_in_transaction(*db, offset, limit, entries, total))
            return true;
        error = "the rank counts do not match the entries";
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    entries.clear();
    return false;
}

// Only the entry's id, name and score are filled; the replay itself is left empty.
lookup_status postgres_store::find_by_hash(link& db, const std::string& replay_hash,
                                           confirmed_replay& entry, std::string& error) {
    try {
        pqxx::read_transaction work(db.connection);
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

// A replay whose hash is already stored is refused before any row is locked. The claim must match
// name, score and rand. Its check value must match too, unless the entry's check value is empty,
// which is the default for rows from before version 3.
confirm_status postgres_store::confirm(const replay_claim& claim, const std::string& replay_hash,
                                       const std::string& replay, confirmed_replay& entry,
                                       std::string& error) {
    slot_lease lease(slots_);
    link* db = connected(lease.slot(), error);
    if (!db)
        return confirm_status::failed;
    switch (find_by_hash(*db, replay_hash, entry, error)) {
        case lookup_status::found:
            return confirm_status::replay_used;
        case lookup_status::failed:
            return confirm_status::failed;
        case lookup_status::missing:
            break;
    }
    try {
        pqxx::work work(db->connection);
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
        // An entry that already has a replay hash keeps its replay; the new one is not written.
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
        return find_by_hash(*db, replay_hash, entry, error) == lookup_status::found
                   ? confirm_status::replay_used
                   : confirm_status::failed;
    } catch (const std::exception& failure) {
        error = failure.what();
        return confirm_status::failed;
    }
}

// Only a confirmed entry that holds a replay is found; any other id reads as missing.
lookup_status postgres_store::replay_of(int64_t id, confirmed_replay& entry, std::string& error) {
    slot_lease lease(slots_);
    link* db = connected(lease.slot(), error);
    if (!db)
        return lookup_status::failed;
    try {
        pqxx::read_transaction work(db->connection);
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
    slot_lease lease(slots_);
    link* db = connected(lease.slot(), error);
    if (!db)
        return lookup_status::failed;
    return find_by_hash(*db, replay_hash, entry, error);
}

// An entry that does not exist counts as an error here, not as a separate status.
bool postgres_store::email_of(const std::string& name, int score, int rand, std::string& email,
                              std::string& error) {
    slot_lease lease(slots_);
    link* db = connected(lease.slot(), error);
    if (!db)
        return false;
    try {
        pqxx::read_transaction work(db->connection);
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

// An empty search name, or a limit of 0 or less, gives an empty list and success without touching
// the database.
bool postgres_store::list(const list_query& query, int limit, std::vector<hall_entry>& entries,
                          std::string& error) {
    entries.clear();
    if (limit <= 0 || (is_name_search(query.kind) && query.name.empty()))
        return true;
    slot_lease lease(slots_);
    link* db = connected(lease.slot(), error);
    if (!db)
        return false;
    try {
        // One snapshot, so the places agree with the rows.
        pqxx::read_transaction work(db->connection);
        list_key key;
        const bool after = query.after != 0;
        if (after) {
            pqxx::result found = work.exec_params(
                std::string("SELECT ") + folded_column + ", score FROM scores WHERE id = $1",
                static_cast<long long>(query.after));
            // A key entry that is gone, or that falls outside the list asked for, ends the list
            // empty but successful.
            if (found.empty())
                return true;
            key.folded = found[0][0].as<std::string>();
            key.score = found[0][1].as<long long>();
            key.id = query.after;
            if (!key_in_list(query, key))
                return true;
        }
        std::vector<list_step> steps;
        if (query.kind == list_kind::confirmed)
            confirmed_steps(key, after, steps);
        else if (query.kind == list_kind::best_of_each)
            best_steps(key, after, steps);
        else
            name_steps(query, key, after, steps);
        // The steps run in order, each asking only for the rows still wanted: with a limit of 25
        // and 10 rows from the first step, the second asks for 15.
        for (list_step& step : steps) {
            const int wanted = limit - static_cast<int>(entries.size());
            if (wanted <= 0)
                break;
            step.values.push_back(std::to_string(wanted));
            pqxx::result rows =
                work.exec_params(step.sql, pqxx::prepare::make_dynamic_params(step.values));
            for (const pqxx::row& row : rows) {
                hall_entry entry;
                entry.name = row[0].as<std::string>();
                entry.score = row[1].as<int>();
                entry.time = row[2].as<long long>();
                entry.verified = row[3].as<bool>();
                entry.id = row[4].as<long long>();
                // The last column holds the count of entries before this one, so the place is one
                // more.
                entry.rank = row[5].as<long long>() + 1;
                entries.push_back(entry);
            }
        }
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        entries.clear();
        return false;
    }
}
