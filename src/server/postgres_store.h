// The hall of fame in PostgreSQL, for a host that runs several server
// processes behind one proxy: they share the database, and the unique key on
// (name, score, rand) keeps a submission stored once whichever process takes
// it. Each process keeps a few connections, so its worker threads do not
// queue behind one. libpqxx reports failures by exceptions; they are caught
// here and turned into a status and a reason.
#pragma once

#include <memory>
#include <vector>

#include "server/score_store.h"
#include "server/slot_pool.h"

class postgres_store : public score_store {
public:
    enum { default_connections = 4 };
    // `uri`: a libpq connection string or URI ("postgresql://user@host/db");
    // `connections`: how many the process keeps (at least one).
    explicit postgres_store(const std::string& uri, int connections = default_connections);
    ~postgres_store() override;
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
    // The libpqxx connection of a slot, kept out of this header.
    struct link;
    // The connection of `slot`, opened again when the server dropped it (a
    // restart of PostgreSQL); null with the reason when there is none.
    link* connected(int slot, std::string& error);
    lookup_status find_by_hash(link& db, const std::string& replay_hash, confirmed_replay& entry,
                               std::string& error);
    bool page_in_transaction(link& db, int64_t offset, int limit, std::vector<hall_entry>& entries,
                             int64_t& total);

    std::string uri_;
    int connection_count_;
    std::vector<std::unique_ptr<link>> links_;
    slot_pool slots_;
};
