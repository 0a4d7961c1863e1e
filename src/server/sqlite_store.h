// The hall of fame in one SQLite file: the default store. One writing
// connection, taken in turn by the worker threads, and a few reading ones
// beside it: in write-ahead-log mode readers see the last commit and never
// wait for the writer. Full sync, so an answered submission survives a kill
// of the process or a power cut; submissions that arrive while one commits
// wait and go together into the next commit, so they share its sync.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "server/score_store.h"
#include "server/slot_pool.h"

struct sqlite3;

class sqlite_store : public score_store {
public:
    enum { default_readers = 4 };
    // `path`: the database file, made when missing; `readers`: the reading
    // connections (at least one).
    explicit sqlite_store(const std::string& path, int readers = default_readers);
    ~sqlite_store() override;
    bool open(std::string& error) override;
    add_status add(const stored_submission& entry, int64_t& rank, int64_t& id,
                   std::string& error) override;
    bool page(int64_t offset, int limit, std::vector<hall_entry>& entries, int64_t& total,
              std::string& error) override;
    bool list(const list_query& query, int limit, std::vector<hall_entry>& entries,
              std::string& error) override;
    confirm_status confirm(const replay_claim& claim, const std::string& replay_hash,
                           const std::string& replay, confirmed_replay& entry,
                           std::string& error) override;
    lookup_status replay_of(int64_t id, confirmed_replay& entry, std::string& error) override;
    lookup_status replay_by_hash(const std::string& replay_hash, confirmed_replay& entry,
                                 std::string& error) override;
    bool email_of(const std::string& name, int score, int rand, std::string& email,
                  std::string& error) override;
    // Waits for the calls under way, then closes every connection.
    void close() override;

private:
    // A submission waiting for its commit, and what became of it.
    struct pending_add {
        const stored_submission* entry = nullptr;
        int64_t rank = 0;
        int64_t id = 0;
        add_status status = add_status::failed;
        std::string error;
        bool done = false;
    };
    bool open_readers(std::string& error);
    // Stores the waiting submissions in one write transaction, each behind a
    // savepoint of its own, so one failure fails only its own.
    void commit_together(std::vector<pending_add*>& batch);
    add_status add_in_transaction(const stored_submission& entry, int64_t& rank, int64_t& id,
                                  std::string& error);
    // The read connection `lease` holds; null with "the store is closed" in
    // `error` when the lease got none.
    sqlite3* reader(const slot_lease& lease, std::string& error) const;
    bool page_in_transaction(sqlite3* db, int64_t offset, int limit,
                             std::vector<hall_entry>& entries, int64_t& total, std::string& error);
    confirm_status confirm_in_transaction(const replay_claim& claim, const std::string& replay_hash,
                                          const std::string& replay, confirmed_replay& entry,
                                          std::string& error);

    std::string path_;
    int reader_count_;
    sqlite3* writer_ = nullptr;
    std::mutex write_mutex_;
    // Submissions waiting for a commit; one thread at a time commits them.
    std::mutex queue_mutex_;
    std::condition_variable queue_changed_;
    std::vector<pending_add*> queue_;
    bool committing_ = false;
    std::vector<sqlite3*> readers_;
    slot_pool readers_free_;
};
