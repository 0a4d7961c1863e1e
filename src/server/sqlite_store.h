// The hall of fame in one SQLite file: the default store. One connection,
// taken in turn by the worker threads; write-ahead log with full sync, so an
// answered submission survives a kill of the process or a power cut.
#pragma once

#include <mutex>

#include "server/score_store.h"

struct sqlite3;

class sqlite_store : public score_store {
public:
    // `path`: the database file, made when missing.
    explicit sqlite_store(const std::string& path);
    ~sqlite_store() override;
    bool open(std::string& error) override;
    add_status add(const stored_submission& entry, int64_t& rank, std::string& error) override;
    bool page(int64_t offset, int limit, std::vector<hall_entry>& entries, int64_t& total,
              std::string& error) override;
    confirm_status confirm(const replay_claim& claim, const std::string& replay_hash,
                           const std::string& replay, confirmed_replay& entry,
                           std::string& error) override;
    lookup_status replay_of(int64_t id, confirmed_replay& entry, std::string& error) override;
    lookup_status replay_by_hash(const std::string& replay_hash, confirmed_replay& entry,
                                 std::string& error) override;
    bool email_of(const std::string& name, int score, int rand, std::string& email,
                  std::string& error) override;
    void close() override;

private:
    bool run(const char* sql, std::string& error);
    bool upgrade(std::string& error);
    bool rank_of(int64_t id, int score, int64_t& rank, std::string& error);
    lookup_status find_by_hash(const std::string& replay_hash, confirmed_replay& entry,
                               std::string& error);
    confirm_status confirm_in_transaction(const replay_claim& claim, const std::string& replay_hash,
                                          const std::string& replay, confirmed_replay& entry,
                                          std::string& error);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};
