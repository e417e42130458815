/*
 * Opens, replaces and closes connections and turns failing result codes into SQLite::Error. Both
 * opens pass their handle to FinishOpen, and OpenSQLiteDatabase then moves the finished connection
 * into the caller's holder. Ownership travels by Release and Assign, which leave the giver empty.
 */
#include "history/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <string>

#include "history/sqlite/sqlite_error.h"

SQLiteConnection::~SQLiteConnection() {
    try {
        CloseSQLiteConnection(handle_);
    } catch (...) {
        // A destructor may run during unwinding; a second exception must not escape.
    }
}

SQLiteConnection& SQLiteConnection::operator=(SQLiteConnection&& other) {
    if (this != &other) Assign(other.Release());
    return *this;
}

// The new handle is stored before the old one is closed. If that close raises, the old handle
// stays open and no longer belongs to this holder. Assigning the handle already held closes
// nothing.
void SQLiteConnection::Assign(sqlite3* handle) {
    sqlite3* previous = handle_;
    handle_ = handle;
    if (previous != handle) CloseSQLiteConnection(previous);
}

sqlite3* SQLiteConnection::Release() {
    sqlite3* handle = handle_;
    handle_ = nullptr;
    return handle;
}

namespace {

// The holder owns the handle before the open's code is checked, so a failed open's
// handle is closed while the error propagates.
SQLiteConnection FinishOpen(int result, sqlite3* handle) {
    SQLiteConnection connection(handle);
    CheckSQLiteResult(result, handle);
    // With extended codes a UNIQUE failure reports 2067 instead of plain 19.
    CheckSQLiteResult(sqlite3_extended_result_codes(handle, 1), handle);
    return connection;
}

}  // namespace

SQLiteConnection OpenSQLiteReadWrite(const char* path) {
    sqlite3* handle = nullptr;
    int result = sqlite3_open(path, &handle);
    return FinishOpen(result, handle);
}

SQLiteConnection OpenSQLiteReadOnly(const char* path) {
    sqlite3* handle = nullptr;
    int result = sqlite3_open_v2(path, &handle, SQLITE_OPEN_READONLY, nullptr);
    return FinishOpen(result, handle);
}

SQLiteConnection& OpenSQLiteDatabase(SQLiteConnection& holder, const FileLocation& location,
                                     TimeInterval busyTimeout, SQLiteOpenMode mode) {
    const std::string path = location.ToLongPathForm();
    // Opened into a local first, so a failing open leaves the holder's present connection
    // untouched.
    SQLiteConnection opened = mode == SQLiteOpenMode::ReadOnly ? OpenSQLiteReadOnly(path.c_str())
                                                               : OpenSQLiteReadWrite(path.c_str());
    holder.Assign(opened.Release());
    SetSQLiteBusyTimeout(holder.Get(), BusyTimeoutMilliseconds(busyTimeout));
    return holder;
}

void CloseSQLiteConnection(sqlite3* handle) {
    if (handle == nullptr) return;
    int result = sqlite3_close(handle);
    // A refused close, as with unfinalized statements, leaves the handle valid, so its error text
    // can still be read.
    if (result != SQLITE_OK) throw SQLite::Error(result, sqlite3_errmsg(handle));
}

void SetSQLiteBusyTimeout(sqlite3* connection, std::int32_t milliseconds) {
    CheckSQLiteResult(sqlite3_busy_timeout(connection, milliseconds), connection);
}

std::int32_t BusyTimeoutMilliseconds(TimeInterval busyTimeout) {
    using Limits = std::numeric_limits<std::int32_t>;
    // Clamped before the cast: 4294967296000 microseconds make 4294967296 ms, which a bare cast
    // would wrap to 0, meaning no wait.
    return static_cast<std::int32_t>(
        std::clamp<TimeInterval>(busyTimeout / 1000, Limits::min(), Limits::max()));
}

sqlite3* CheckSQLiteResult(int result, sqlite3* connection) {
    if (result != SQLITE_OK) throw SQLite::Error(result, sqlite3_errmsg(connection));
    return connection;
}
