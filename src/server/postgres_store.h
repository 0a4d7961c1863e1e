// The hall of fame in PostgreSQL, for a host that runs several server
// processes behind one proxy: they share the database, and the unique key on
// (name, score, rand) keeps a submission stored once whichever process takes
// it. libpqxx reports failures by exceptions; they are caught here and turned
// into a status and a reason.
#pragma once

#include <memory>
#include <mutex>

#include "server/score_store.h"

class postgres_store : public score_store {
public:
    // `uri`: a libpq connection string or URI ("postgresql://user@host/db").
    explicit postgres_store(const std::string& uri);
    ~postgres_store() override;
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
    // Opens the connection again when the server dropped it (a restart of
    // PostgreSQL); false when there is none.
    bool connected(std::string& error);
    // replay_by_hash with the lock already held.
    lookup_status find_by_hash(const std::string& replay_hash, confirmed_replay& entry,
                               std::string& error);

    std::string uri_;
    // The libpqxx connection, kept out of this header.
    struct link;
    std::unique_ptr<link> link_;
    std::mutex mutex_;
};
