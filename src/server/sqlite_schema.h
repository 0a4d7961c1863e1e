// The SQLite store's schema: made in an empty file, or an older one upgraded
// in place with every entry kept.
#pragma once

#include <string>

struct sqlite3;

// Creates or upgrades the schema to score_schema_version in one write
// transaction; false with the reason (also for a file of a newer server).
bool sqlite_upgrade(sqlite3* db, std::string& error);
