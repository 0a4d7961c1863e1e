/*
 * Keeps the hall-of-fame entries in one SQLite file, through one writer connection and a pool of
 * reader connections. Writes (add, confirm) hold write_mutex_ and run in BEGIN IMMEDIATE
 * transactions on the writer. add queues each submission so that one caller commits every waiting
 * submission in a single transaction, each inside its own savepoint. Reads lease a reader from
 * readers_free_ and put multi-statement reads in one read transaction, so counts and rows agree.
 * open must succeed first: it sets WAL mode, upgrades the schema, then opens the readers.
 */
#include "server/sqlite_store.h"

#include <sqlite3.h>

#include "server/rank_tree.h"
#include "server/sqlite_list.h"
#include "server/sqlite_schema.h"
#include "server/sqlite_statement.h"

namespace {

const char* const closed_message = "the store is closed";

// The unique index on replay_hash allows at most one match. The replay bytes are not read here, so
// entry.replay is left empty.
lookup_status find_by_hash(sqlite3* db, const std::string& replay_hash, confirmed_replay& entry,
                           std::string& error) {
    sqlite_statement find(db, "SELECT id, name, score FROM scores WHERE replay_hash = ?1");
    find.bind(1, replay_hash);
    const lookup_status found = step_to_row(find, error);
    if (found != lookup_status::found)
        return found;
    entry.id = find.integer(0);
    entry.name = find.text(1);
    entry.score = static_cast<int>(find.integer(2));
    entry.replay.clear();
    return lookup_status::found;
}

// A statement that gives one number (a count or a sum).
bool one_number(sqlite_statement& query, int64_t& value) {
    if (!query.ready() || query.step() != SQLITE_ROW)
        return false;
    value = query.integer(0);
    return true;
}

// The entries in the store: the counts of level 0 add up to all of them.
bool count_entries(sqlite3* db, int64_t& total, std::string& error) {
    // coalesce turns the NULL sum of an empty table into 0.
    sqlite_statement sum(db, "SELECT coalesce(sum(n), 0) FROM rank_counts WHERE level = 0");
    if (one_number(sum, total))
        return true;
    error = sum.message();
    return false;
}

// One level's counts in [first, end) through `query` (prepared once a page,
// run again for each level).
bool read_counts(sqlite_statement& query, int level, int64_t first, int64_t end,
                 std::vector<rank_count>& counts) {
    if (!query.ready())
        return false;
    // The statement was stepped to its end for the previous level. Resetting it lets it run again,
    // and the three new bindings replace the old ones.
    query.reset();
    query.bind(1, static_cast<int64_t>(level));
    query.bind(2, first);
    query.bind(3, end);
    int result;
    while ((result = query.step()) == SQLITE_ROW) {
        rank_count count;
        count.bucket = query.integer(0);
        count.n = query.integer(1);
        counts.push_back(count);
    }
    // Any result other than SQLITE_DONE is an error; rows read before it stay in counts.
    return result == SQLITE_DONE;
}

// Appends the rows of `query` (name, score, submitted, verified, id) to
// `entries`, ranked on from `first_rank`.
bool read_entries(sqlite_statement& query, int64_t first_rank, std::vector<hall_entry>& entries) {
    int result;
    while ((result = query.step()) == SQLITE_ROW) {
        hall_entry entry;
        // Places follow the order rows come back in. With first_rank 11 and three entries already
        // in the vector, the next row gets 14. So a second query appending to the same vector with
        // the same first_rank carries the numbering on.
        entry.rank = first_rank + static_cast<int64_t>(entries.size());
        entry.name = query.text(0);
        entry.score = static_cast<int>(query.integer(1));
        entry.time = query.integer(2);
        entry.verified = query.integer(3) != 0;
        entry.id = query.integer(4);
        entries.push_back(entry);
    }
    return result == SQLITE_DONE;
}

}  // namespace

// At least one reader is kept: a readers value of 0 or less gives one.
sqlite_store::sqlite_store(const std::string& path, int readers)
    : path_(path), reader_count_(readers < 1 ? 1 : readers) {}

sqlite_store::~sqlite_store() {
    close();
}

// Opens reader_count_ connections without SQLITE_OPEN_CREATE, to the file the writer has already
// made and upgraded. Only then does it open the pool so leases can be handed out. On failure the
// connections opened so far stay in readers_, and open closes them.
bool sqlite_store::open_readers(std::string& error) {
    for (int i = 0; i < reader_count_; ++i) {
        sqlite3* reader = nullptr;
        // Each reader is used by one thread at a time (the pool sees to it),
        // so SQLite's own locking of the connection is not needed.
        if (sqlite3_open_v2(path_.c_str(), &reader, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 gives no handle only when it cannot allocate one. A handle that
            // failed to open must still be closed.
            error = reader ? sqlite3_errmsg(reader) : "out of memory";
            sqlite3_close(reader);
            return false;
        }
        // Waits up to five seconds on a locked file before a read fails as busy.
        sqlite3_busy_timeout(reader, 5000);
        readers_.push_back(reader);
    }
    readers_free_.open(reader_count_);
    return true;
}

bool sqlite_store::open(std::string& error) {
    std::lock_guard<std::mutex> lock(write_mutex_);
    // A second open is harmless: a store that already has a writer returns true.
    if (writer_)
        return true;
    if (sqlite3_open_v2(path_.c_str(), &writer_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        error = "cannot open the SQLite database " + path_ + ": " +
                (writer_ ? sqlite3_errmsg(writer_) : "out of memory");
        sqlite3_close(writer_);
        writer_ = nullptr;
        return false;
    }
    // Another process (a backup, a second server by mistake) may hold the
    // file for a moment: wait for it rather than fail a submission.
    sqlite3_busy_timeout(writer_, 5000);
    // WAL lets readers read the last commit while the writer writes. FULL syncs at each commit, so
    // an answered submission survives a power loss. The schema is upgraded before any reader
    // opens.
    if (!sqlite_run(writer_, "PRAGMA journal_mode = WAL", error) ||
        !sqlite_run(writer_, "PRAGMA synchronous = FULL", error) ||
        !sqlite_upgrade(writer_, error) || !open_readers(error)) {
        // Everything opened so far is closed again, so a later open starts from nothing.
        error = "cannot use the SQLite database " + path_ + ": " + error;
        for (sqlite3* reader : readers_)
            sqlite3_close(reader);
        readers_.clear();
        sqlite3_close(writer_);
        writer_ = nullptr;
        return false;
    }
    return true;
}

void sqlite_store::close() {
    readers_free_.close();
    for (sqlite3* reader : readers_)
        sqlite3_close(reader);
    readers_.clear();
    // The writer is closed under write_mutex_, so a write under way finishes first.
    std::lock_guard<std::mutex> lock(write_mutex_);
    if (writer_) {
        // The last connection to close folds the log back into the file, so
        // the file alone is complete.
        sqlite3_close(writer_);
        writer_ = nullptr;
    }
}

// Inserts the submission. A row with the same name, score and rand already recorded makes INSERT
// OR IGNORE skip it. Then it reads that row's id and its place, so rank and id describe the stored
// row either way; the status tells which case it was. It runs inside commit_together's savepoint.
add_status sqlite_store::add_in_transaction(const stored_submission& entry, int64_t& rank,
                                            int64_t& id, std::string& error) {
    sqlite_statement insert(writer_,
                            "INSERT OR IGNORE INTO scores"
                            " (name, score, email, rand, address, submitted, check_value)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!insert.ready()) {
        error = insert.message();
        return add_status::failed;
    }
    insert.bind(1, entry.name);
    insert.bind(2, static_cast<int64_t>(entry.score));
    insert.bind(3, entry.email);
    insert.bind(4, static_cast<int64_t>(entry.rand));
    insert.bind(5, entry.address);
    insert.bind(6, entry.time);
    insert.bind(7, entry.check);
    if (insert.step() != SQLITE_DONE) {
        error = insert.message();
        return add_status::failed;
    }
    // Counts the row itself only, not what the triggers changed.
    const bool added = sqlite3_changes(writer_) == 1;
    // The row is looked up by its unique key because an ignored insert sets no new rowid to read
    // back.
    sqlite_statement find(writer_,
                          "SELECT id FROM scores WHERE name = ?1 AND score = ?2 AND rand = ?3");
    find.bind(1, entry.name);
    find.bind(2, static_cast<int64_t>(entry.score));
    find.bind(3, static_cast<int64_t>(entry.rand));
    const lookup_status found = step_to_row(find, error);
    if (found == lookup_status::missing)
        error = "the entry just added was not found";
    if (found != lookup_status::found)
        return add_status::failed;
    id = find.integer(0);
    int64_t before = 0;
    if (!sqlite_places_before(writer_, entry.score, id, before, error))
        return add_status::failed;
    // Places count from 1: an entry with three before it is ranked 4.
    rank = before + 1;
    return added ? add_status::added : add_status::already_recorded;
}

// Commits a batch of queued submissions in one write transaction. Each runs in its own savepoint,
// so a failing one is undone alone and the rest still commit. If the store is closed, or BEGIN or
// COMMIT fails, every submission in the batch is marked failed with that single error, overwriting
// statuses set in the loop.
void sqlite_store::commit_together(std::vector<pending_add*>& batch) {
    std::lock_guard<std::mutex> lock(write_mutex_);
    // Starting from the closed message means a missing writer reports it without any call.
    std::string error = closed_message;
    bool ok = writer_ && sqlite_run(writer_, "BEGIN IMMEDIATE", error);
    std::string ignored;
    for (size_t i = 0; ok && i < batch.size(); ++i) {
        pending_add& add = *batch[i];
        if (!sqlite_run(writer_, "SAVEPOINT one_add", add.error)) {
            add.status = add_status::failed;
            continue;
        }
        add.status = add_in_transaction(*add.entry, add.rank, add.id, add.error);
        if (add.status == add_status::failed)
            sqlite_run(writer_, "ROLLBACK TO one_add", ignored);
        sqlite_run(writer_, "RELEASE one_add", ignored);
    }
    if (ok && !sqlite_run(writer_, "COMMIT", error)) {
        sqlite_run(writer_, "ROLLBACK", ignored);
        ok = false;
    }
    for (pending_add* add : batch) {
        if (!ok) {
            add->status = add_status::failed;
            add->error = error;
        }
    }
}

// A group commit: each caller queues a pending_add on its own stack and waits until some commit
// has handled it. Example: A finds no commit running and commits [A]. Meanwhile B and C queue and
// wait. When A's commit ends, B takes the queue [B, C] and commits both, and C wakes to find
// itself done.
add_status sqlite_store::add(const stored_submission& entry, int64_t& rank, int64_t& id,
                             std::string& error) {
    pending_add mine;
    mine.entry = &entry;
    std::unique_lock<std::mutex> lock(queue_mutex_);
    queue_.push_back(&mine);
    // Whoever finds no commit under way commits everything waiting, its own
    // submission included; the others wait for that commit or the next.
    while (!mine.done) {
        if (committing_) {
            queue_changed_.wait(lock);
            continue;
        }
        committing_ = true;
        std::vector<pending_add*> batch;
        // The swap empties queue_, so submissions arriving during this commit go to the next
        // batch.
        batch.swap(queue_);
        // The queue lock is dropped for the slow commit so others can keep queueing. committing_
        // keeps a second commit from starting meanwhile.
        lock.unlock();
        commit_together(batch);
        lock.lock();
        for (pending_add* add : batch)
            add->done = true;
        committing_ = false;
        // Wakes both the callers just committed and those still queued, one of which starts the
        // next batch.
        queue_changed_.notify_all();
    }
    rank = mine.rank;
    id = mine.id;
    error = mine.error;
    return mine.status;
}

// Sets total and reads up to limit entries from the zero-based offset, in place order: score
// descending, then id ascending. Past the first page it does not skip rows. rank_find walks the
// rank counts down to one bucket, last_bucket, with within entries of it still to skip. That
// bucket's block names one score and an id range, and the entry at offset is found inside it.
bool sqlite_store::page_in_transaction(sqlite3* db, int64_t offset, int limit,
                                       std::vector<hall_entry>& entries, int64_t& total,
                                       std::string& error) {
    if (!count_entries(db, total, error))
        return false;
    // An empty or past-the-end page is no error: total is still set and entries stay empty.
    if (limit <= 0 || offset >= total)
        return true;
    if (offset == 0) {
        // The first page, the one asked for most: no walk needed.
        sqlite_statement best(db,
                              "SELECT name, score, submitted, verified, id FROM scores"
                              " INDEXED BY scores_by_rank ORDER BY score DESC, id LIMIT ?1");
        best.bind(1, static_cast<int64_t>(limit));
        if (best.ready() && read_entries(best, 1, entries))
            return true;
        error = best.message();
        return false;
    }
    sqlite_statement counts_query(db,
                                  "SELECT bucket, n FROM rank_counts WHERE level = ?1"
                                  " AND bucket >= ?2 AND bucket < ?3 AND n > 0 ORDER BY bucket");
    int64_t last_bucket = 0;
    int64_t within = 0;
    // The lambda lets rank_find read every level through the one prepared query, reset and rebound
    // each time.
    const rank_walk walk = rank_find(
        offset,
        [&counts_query](int level, int64_t first, int64_t end, std::vector<rank_count>& counts) {
            return read_counts(counts_query, level, first, end, counts);
        },
        last_bucket, within);
    // A walk that runs past the end gives an empty page, not an error.
    if (walk == rank_walk::past_end)
        return true;
    if (walk == rank_walk::failed) {
        error = std::string("cannot read the rank counts: ") + sqlite3_errmsg(db);
        return false;
    }
    const rank_block block = rank_block_of(last_bucket);
    // Skipping within rows of the bucket's id range at that score gives the entry at offset. For
    // example, within 2 over ids 40, 41 and 45 picks 45.
    sqlite_statement start(db,
                           "SELECT id FROM scores INDEXED BY scores_by_rank WHERE score = ?1"
                           " AND id >= ?2 AND id < ?3 ORDER BY id LIMIT 1 OFFSET ?4");
    if (!start.ready()) {
        error = start.message();
        return false;
    }
    start.bind(1, block.score);
    start.bind(2, block.first_id);
    start.bind(3, block.end_id);
    start.bind(4, within);
    if (start.step() != SQLITE_ROW) {
        error = "the rank counts do not match the entries";
        return false;
    }
    // The page: the rest of the first entry's score from it on, then the
    // lower scores.
    sqlite_statement same(db,
                          "SELECT name, score, submitted, verified, id FROM scores"
                          " INDEXED BY scores_by_rank WHERE score = ?1 AND id >= ?2"
                          " ORDER BY id LIMIT ?3");
    sqlite_statement lower(db,
                           "SELECT name, score, submitted, verified, id FROM scores"
                           " INDEXED BY scores_by_rank WHERE score < ?1"
                           " ORDER BY score DESC, id LIMIT ?2");
    if (!same.ready() || !lower.ready()) {
        error = same.ready() ? lower.message() : same.message();
        return false;
    }
    // The first query reads the rest of that score from the found id. Only if it gives fewer than
    // limit rows does the second read lower scores, for what remains: limit 10 with 4 rows of that
    // score leaves 6. Both number on from offset + 1.
    same.bind(1, block.score);
    same.bind(2, start.integer(0));
    same.bind(3, static_cast<int64_t>(limit));
    bool ok = read_entries(same, offset + 1, entries);
    if (ok && entries.size() < static_cast<size_t>(limit)) {
        lower.bind(1, block.score);
        lower.bind(2, static_cast<int64_t>(limit) - static_cast<int64_t>(entries.size()));
        ok = read_entries(lower, offset + 1, entries);
    }
    if (!ok)
        error = same.message();
    return ok;
}

sqlite3* sqlite_store::reader(const slot_lease& lease, std::string& error) const {
    // A negative slot means the lease got no reader, reported as a closed store.
    if (lease.slot() < 0) {
        error = closed_message;
        return nullptr;
    }
    return readers_[static_cast<size_t>(lease.slot())];
}

bool sqlite_store::page(int64_t offset, int limit, std::vector<hall_entry>& entries, int64_t& total,
                        std::string& error) {
    entries.clear();
    slot_lease lease(readers_free_);
    sqlite3* db = reader(lease, error);
    if (!db)
        return false;
    // One read transaction: the total, the counts and the rows all come
    // from the same commit.
    if (!sqlite_run(db, "BEGIN", error))
        return false;
    const bool ok = page_in_transaction(db, offset, limit, entries, total, error);
    std::string ignored;
    // Ends the read transaction; as nothing was written, its result is ignored.
    sqlite_run(db, "COMMIT", ignored);
    if (!ok)
        entries.clear();
    return ok;
}

// Attaches a replay to its entry, with the checks in this order. A replay already stored under
// this hash is reported first, with that entry. Next it looks for the entry by name, score and
// rand, whose check value must equal the claim's or be empty, as the version 3 column's default
// leaves it. An entry that already has a replay keeps it. Otherwise the entry is marked verified
// and gets the check value, the replay and its hash.
confirm_status sqlite_store::confirm_in_transaction(const replay_claim& claim,
                                                    const std::string& replay_hash,
                                                    const std::string& replay,
                                                    confirmed_replay& entry, std::string& error) {
    switch (find_by_hash(writer_, replay_hash, entry, error)) {
        case lookup_status::found:
            return confirm_status::replay_used;
        case lookup_status::failed:
            return confirm_status::failed;
        case lookup_status::missing:
            break;
    }
    sqlite_statement find(
        writer_,
        "SELECT id, replay_hash IS NOT NULL FROM scores WHERE name = ?1"
        " AND score = ?2 AND rand = ?3 AND (check_value = ?4 OR check_value = '')");
    find.bind(1, claim.name);
    find.bind(2, static_cast<int64_t>(claim.score));
    find.bind(3, static_cast<int64_t>(claim.rand));
    find.bind(4, claim.check);
    switch (step_to_row(find, error)) {
        case lookup_status::missing:
            return confirm_status::no_entry;
        case lookup_status::failed:
            return confirm_status::failed;
        case lookup_status::found:
            break;
    }
    entry.id = find.integer(0);
    entry.name = claim.name;
    entry.score = claim.score;
    entry.replay.clear();
    if (find.integer(1) != 0)
        return confirm_status::entry_has_one;
    sqlite_statement update(writer_,
                            "UPDATE scores SET verified = 1, check_value = ?1, replay = ?2,"
                            " replay_hash = ?3 WHERE id = ?4");
    if (!update.ready()) {
        error = update.message();
        return confirm_status::failed;
    }
    update.bind(1, claim.check);
    update.bind_blob(2, replay);
    update.bind(3, replay_hash);
    update.bind(4, entry.id);
    if (update.step() != SQLITE_DONE) {
        error = update.message();
        return confirm_status::failed;
    }
    return confirm_status::confirmed;
}

confirm_status sqlite_store::confirm(const replay_claim& claim, const std::string& replay_hash,
                                     const std::string& replay, confirmed_replay& entry,
                                     std::string& error) {
    std::lock_guard<std::mutex> lock(write_mutex_);
    if (!writer_) {
        error = closed_message;
        return confirm_status::failed;
    }
    // One write transaction: a second server process on the same file sees
    // the whole confirmation or none of it.
    if (!sqlite_run(writer_, "BEGIN IMMEDIATE", error))
        return confirm_status::failed;
    const confirm_status status = confirm_in_transaction(claim, replay_hash, replay, entry, error);
    std::string ignored;
    // Every outcome but confirmed is rolled back, so a refused claim changes nothing; its status
    // is still returned.
    if (status != confirm_status::confirmed) {
        sqlite_run(writer_, "ROLLBACK", ignored);
        return status;
    }
    if (!sqlite_run(writer_, "COMMIT", error)) {
        sqlite_run(writer_, "ROLLBACK", ignored);
        return confirm_status::failed;
    }
    return status;
}

lookup_status sqlite_store::replay_of(int64_t id, confirmed_replay& entry, std::string& error) {
    slot_lease lease(readers_free_);
    sqlite3* db = reader(lease, error);
    if (!db)
        return lookup_status::failed;
    // Only verified entries with a stored replay are found; any other id reads as missing.
    sqlite_statement find(db,
                          "SELECT name, score, replay FROM scores WHERE id = ?1 AND verified = 1"
                          " AND replay IS NOT NULL");
    find.bind(1, id);
    const lookup_status found = step_to_row(find, error);
    if (found != lookup_status::found)
        return found;
    entry.id = id;
    entry.name = find.text(0);
    entry.score = static_cast<int>(find.integer(1));
    entry.replay = find.blob(2);
    return lookup_status::found;
}

lookup_status sqlite_store::replay_by_hash(const std::string& replay_hash, confirmed_replay& entry,
                                           std::string& error) {
    slot_lease lease(readers_free_);
    sqlite3* db = reader(lease, error);
    if (!db)
        return lookup_status::failed;
    return find_by_hash(db, replay_hash, entry, error);
}

bool sqlite_store::email_of(const std::string& name, int score, int rand, std::string& email,
                            std::string& error) {
    slot_lease lease(readers_free_);
    sqlite3* db = reader(lease, error);
    if (!db)
        return false;
    sqlite_statement find(db,
                          "SELECT email FROM scores WHERE name = ?1 AND score = ?2 AND rand = ?3");
    find.bind(1, name);
    find.bind(2, static_cast<int64_t>(score));
    find.bind(3, static_cast<int64_t>(rand));
    const lookup_status found = step_to_row(find, error);
    // A missing entry returns false like a failure, told apart only by this message.
    if (found == lookup_status::missing)
        error = "no such entry";
    if (found != lookup_status::found)
        return false;
    email = find.text(0);
    return true;
}

bool sqlite_store::list(const list_query& query, int limit, std::vector<hall_entry>& entries,
                        std::string& error) {
    // Entries are cleared first and again on failure, so no stale or partial list is returned.
    entries.clear();
    slot_lease lease(readers_free_);
    sqlite3* db = reader(lease, error);
    if (!db)
        return false;
    // One read transaction, so the places agree with the rows.
    if (!sqlite_run(db, "BEGIN", error))
        return false;
    const bool ok = sqlite_list(db, query, limit, entries, error);
    std::string ignored;
    sqlite_run(db, "COMMIT", ignored);
    if (!ok)
        entries.clear();
    return ok;
}
