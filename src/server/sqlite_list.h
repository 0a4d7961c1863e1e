// The SQLite store's reads by key: the place of one entry from the rank
// counts, and the lists of score_store::list (a search by name, the
// confirmed entries), each read along an index of its own.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "server/score_store.h"

struct sqlite3;

// How many entries come before the one with this score and id: the elder
// siblings of its bucket at every level (rank_tree.h), then its elders in its
// last bucket.
bool sqlite_places_before(sqlite3* db, int64_t score, int64_t id, int64_t& before,
                          std::string& error);

// Up to `limit` entries of `query` on `db`, with their places; the caller
// holds a read transaction.
bool sqlite_list(sqlite3* db, const list_query& query, int limit, std::vector<hall_entry>& entries,
                 std::string& error);
