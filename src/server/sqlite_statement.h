// A prepared SQLite statement that finalizes itself, and the one-line runner
// for statements without values. Every value is bound, never pasted into the
// SQL text.
#pragma once

#include <stdint.h>

#include <string>

#include "server/score_store.h"

struct sqlite3;
struct sqlite3_stmt;

class sqlite_statement {
public:
    // Prepares `sql` on `db`; ready() says whether that worked.
    sqlite_statement(sqlite3* db, const char* sql);
    ~sqlite_statement();
    sqlite_statement(const sqlite_statement&) = delete;
    sqlite_statement& operator=(const sqlite_statement&) = delete;

    bool ready() const { return stmt_ != nullptr; }
    // Binds a value to the parameter `index` (from 1).
    void bind(int index, const std::string& text);
    void bind(int index, int64_t value);
    void bind_blob(int index, const std::string& bytes);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Makes the statement ready to step again with new values.
    void reset();
    // Column values of the current row.
    int64_t integer(int column);
    std::string text(int column);
    std::string blob(int column);
    // The connection's last error message.
    std::string message() const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs `sql` (no values, no rows wanted); false with SQLite's message.
bool sqlite_run(sqlite3* db, const char* sql, std::string& error);

// Steps `find`, its values bound, to the one row it looks for: found with
// that row current, missing when there is none, failed with the connection's
// message when the statement was not prepared or the step failed.
lookup_status step_to_row(sqlite_statement& find, std::string& error);
