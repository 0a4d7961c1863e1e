// The PostgreSQL store's schema: made in an empty database, or an older one
// upgraded in place with every entry kept. libpqxx's exceptions are caught
// here and turned into a reason.
#pragma once

#include <pqxx/pqxx>
#include <string>

// Creates or upgrades the schema to score_schema_version in one transaction,
// with a lock that keeps two servers starting at once from both doing it;
// false with the reason (also for a database of a newer server).
bool postgres_upgrade(pqxx::connection& connection, std::string& error);

// How many entries come before the one with score $1 and id $2, in one
// statement: the elder siblings of its bucket at every level of the rank
// counts (rank_tree.h), then its elders in its last bucket. The schema also
// keeps it as the SQL function scores_place_before(score, id).
std::string postgres_places_before_sql();
