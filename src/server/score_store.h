// Where the hall of fame keeps its entries: an interface with two
// implementations, SQLite in one file (the default) and PostgreSQL for hosts
// that run several server processes. Every method is safe to call from the
// server's worker threads at once; failures return a status with the reason
// in `error`, never throw.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

// One accepted submission as it is stored.
struct stored_submission {
    std::string name;
    int score = 0;
    std::string email;
    int rand = 0;
    std::string address;  // the client's address
    int64_t time = 0;     // seconds since 1970 (UTC)
};

// One row of the hall of fame as it is shown: never the e-mail address.
struct hall_entry {
    int64_t rank = 0;
    std::string name;
    int score = 0;
    int64_t time = 0;
    bool verified = false;
};

enum class add_status { added, already_recorded, failed };

class score_store {
public:
    virtual ~score_store() = default;
    // Connects, then creates the schema or upgrades an older one. False with
    // the reason when the store cannot be used.
    virtual bool open(std::string& error) = 0;
    // Stores `entry` unless the same name, score and rand is there already;
    // either way `rank` is the entry's place (1 = best). Returns once the
    // entry is durable.
    virtual add_status add(const stored_submission& entry, int64_t& rank, std::string& error) = 0;
    // Up to `limit` entries from place offset + 1 on, best first (higher
    // score, then the earlier submission), and the number of entries in all.
    virtual bool page(int64_t offset, int limit, std::vector<hall_entry>& entries, int64_t& total,
                      std::string& error) = 0;
    // Marks every entry with this name and score as verified by a replay;
    // the number of entries marked, or -1 on failure.
    virtual int64_t mark_verified(const std::string& name, int score, std::string& error) = 0;
    // Every stored entry's e-mail, for tests and checks of the store itself
    // (the server never shows it).
    virtual bool email_of(const std::string& name, int score, int rand, std::string& email,
                          std::string& error) = 0;
    // Closes the connection; the object can be opened again.
    virtual void close() = 0;
};

// The store a --db value names: "sqlite:PATH" or "postgresql://..." (also
// "postgres://..."). Null with the reason for anything else.
std::unique_ptr<score_store> make_score_store(const std::string& db, std::string& error);

// The schema version this program writes; an older store is upgraded at open.
enum { score_schema_version = 2 };
