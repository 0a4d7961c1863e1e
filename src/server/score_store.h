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
    std::string check;    // the check value it came with, 32 lower-case hex digits
};

// One row of the hall of fame as it is shown: never the e-mail address.
struct hall_entry {
    int64_t id = 0;  // the entry's key: its replay is /replay/<id>
    int64_t rank = 0;
    std::string name;
    int score = 0;
    int64_t time = 0;
    bool verified = false;  // its own replay confirmed it; the replay is stored
};

enum class add_status { added, already_recorded, failed };

// The submission a replay names as its own, as the game's shortcut sent it.
struct replay_claim {
    std::string name;
    int score = 0;
    int rand = 0;
    std::string check;
};

// An entry that a replay confirmed: `replay` holds the verified file's bytes
// where the call says so.
struct confirmed_replay {
    int64_t id = 0;
    std::string name;
    int score = 0;
    std::string replay;
};

enum class confirm_status {
    confirmed,      // the entry is marked and holds the replay
    no_entry,       // no entry has this name, score, rand and check value
    entry_has_one,  // the entry was confirmed before, by another replay
    replay_used,    // this replay (by its hash) confirmed an entry before
    failed
};

enum class lookup_status { found, missing, failed };

// The lists read along an index from a key on, not by place: a search by
// name and the confirmed entries.
enum class list_kind {
    confirmed,     // entries a replay confirmed, best first
    best_of_each,  // each name's best entry (the earlier of equal ones), best first
    name_prefix,   // names that start with the text, in order of name, then best first
    name_exact     // the one name, best first
};

struct list_query {
    list_kind kind = list_kind::confirmed;
    // The search text for the name kinds; ASCII letters match in either case.
    std::string name;
    // The id of the last entry of the page before; 0 starts at the top.
    int64_t after = 0;
};

// True for the kinds that search by name.
bool is_name_search(list_kind kind);

// `name` with the ASCII capitals in lower case: the key names are searched by.
std::string folded_name(const std::string& name);
// The first text past every text that starts with `prefix` in byte order;
// false when there is none (the prefix is empty or all bytes 255).
bool prefix_end(const std::string& prefix, std::string& end);

class score_store {
public:
    virtual ~score_store() = default;
    // Connects, then creates the schema or upgrades an older one. False with
    // the reason when the store cannot be used.
    virtual bool open(std::string& error) = 0;
    // Stores `entry` unless the same name, score and rand is there already;
    // either way `rank` is the entry's place (1 = best) and `id` its key.
    // Returns once the entry is durable.
    virtual add_status add(const stored_submission& entry, int64_t& rank, int64_t& id,
                           std::string& error) = 0;
    // Up to `limit` entries from place offset + 1 on, best first (higher
    // score, then the earlier submission), and the number of entries in all.
    virtual bool page(int64_t offset, int limit, std::vector<hall_entry>& entries, int64_t& total,
                      std::string& error) = 0;
    // Up to `limit` entries of `query`, each with its place in the whole
    // table. An `after` that names no entry, or one outside the list, gives
    // an empty list.
    virtual bool list(const list_query& query, int limit, std::vector<hall_entry>& entries,
                      std::string& error) = 0;
    // Marks the one entry whose name, score, rand and check value are the
    // claim's as confirmed, and keeps `replay` (whose SHA-256 is
    // `replay_hash`, 64 hex digits) with it. The caller has already checked
    // the claim's check value against the secret: an entry stored before the
    // store kept check values (an empty one) matches on the other three and
    // takes the claim's. A replay confirms one entry, and an entry takes one
    // replay. `entry` is the entry confirmed (confirmed, entry_has_one) or the
    // one the replay confirmed before (replay_used), without the bytes.
    virtual confirm_status confirm(const replay_claim& claim, const std::string& replay_hash,
                                   const std::string& replay, confirmed_replay& entry,
                                   std::string& error) = 0;
    // The confirmed entry `id` with its replay's bytes; missing when there is
    // no such entry or it is not confirmed.
    virtual lookup_status replay_of(int64_t id, confirmed_replay& entry, std::string& error) = 0;
    // The entry the replay with this SHA-256 confirmed, without the bytes.
    virtual lookup_status replay_by_hash(const std::string& replay_hash, confirmed_replay& entry,
                                         std::string& error) = 0;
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
enum { score_schema_version = 5 };
