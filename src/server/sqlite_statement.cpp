/*
 * Wraps one SQLite statement handle and its prepare, bind, step, column and finalize calls. It
 * adds two helpers: sqlite_run for SQL run once through sqlite3_exec, and step_to_row, which turns
 * a single step into found, missing or failed. A statement that failed to prepare keeps a null
 * handle, which ready() reports; finalizing a null handle does nothing in SQLite.
 */
#include "server/sqlite_statement.h"

#include <sqlite3.h>

sqlite_statement::sqlite_statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
        stmt_ = nullptr;
}

sqlite_statement::~sqlite_statement() {
    sqlite3_finalize(stmt_);
}

void sqlite_statement::bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go away before the statement
    // is stepped.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void sqlite_statement::bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
}

void sqlite_statement::bind_blob(int index, const std::string& bytes) {
    sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

int sqlite_statement::step() {
    return sqlite3_step(stmt_);
}

void sqlite_statement::reset() {
    sqlite3_reset(stmt_);
}

int64_t sqlite_statement::integer(int column) {
    return sqlite3_column_int64(stmt_, column);
}

std::string sqlite_statement::text(int column) {
    const unsigned char* value = sqlite3_column_text(stmt_, column);
    // A NULL column gives a null pointer, read as an empty string. The length comes from
    // sqlite3_column_bytes, so text with zero bytes inside is kept whole.
    return value ? std::string(reinterpret_cast<const char*>(value),
                               static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
}

std::string sqlite_statement::blob(int column) {
    const void* value = sqlite3_column_blob(stmt_, column);
    return value ? std::string(static_cast<const char*>(value),
                               static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
}

std::string sqlite_statement::message() const {
    return sqlite3_errmsg(db_);
}

bool sqlite_run(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // sqlite3_exec's own message is preferred, and the connection's last message is used when it
    // gave none. The message must be freed with sqlite3_free.
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

lookup_status step_to_row(sqlite_statement& find, std::string& error) {
    // An unprepared statement counts as SQLITE_MISUSE, so it ends as failed instead of stepping a
    // null handle.
    const int result = find.ready() ? find.step() : SQLITE_MISUSE;
    if (result == SQLITE_ROW)
        return lookup_status::found;
    if (result == SQLITE_DONE)
        return lookup_status::missing;
    error = find.message();
    return lookup_status::failed;
}
