#pragma once
// SQLiteConnection owns one connection handle or none and closes it when destroyed or
// given another handle. Opening switches extended result codes on, so every code that
// reaches SQLite::Error is an extended code. A connection and its statements are used by
// one thread at a time; statements must be destroyed before their connection. Every
// failure raises SQLite::Error; the destructor swallows a failing close.

#include <cstdint>

#include "foundation/files/file_location.h"
#include "foundation/time/date_time.h"

struct sqlite3;

class SQLiteConnection {
public:
    SQLiteConnection() = default;
    explicit SQLiteConnection(sqlite3* handle) : handle_(handle) {}
    ~SQLiteConnection();
    SQLiteConnection(SQLiteConnection&& other) noexcept : handle_(other.Release()) {}
    // Closes the handle owned before; a failing close raises after taking the new one.
    SQLiteConnection& operator=(SQLiteConnection&& other);
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    sqlite3* Get() const { return handle_; }
    // Takes the handle and closes the one owned before (a failing close raises).
    void Assign(sqlite3* handle);
    [[nodiscard]] sqlite3* Release();

private:
    sqlite3* handle_ = nullptr;
};

enum class SQLiteOpenMode { ReadWrite = 0, ReadOnly = 1 };

// Read/write; the file is created when missing.
[[nodiscard]] SQLiteConnection OpenSQLiteReadWrite(const char* path);
[[nodiscard]] SQLiteConnection OpenSQLiteReadOnly(const char* path);

// Opens the file into the holder (closing what it held) and applies the busy time-out.
SQLiteConnection& OpenSQLiteDatabase(SQLiteConnection& holder, const FileLocation& location,
                                     TimeInterval busyTimeout, SQLiteOpenMode mode);

// A null handle does nothing.
void CloseSQLiteConnection(sqlite3* handle);

// 0 or less switches the busy wait off.
void SetSQLiteBusyTimeout(sqlite3* connection, std::int32_t milliseconds);
// The longest busy wait it takes, in milliseconds.
inline constexpr std::int32_t kLongestSQLiteBusyWait = 2147483647;

// The busy time-out in milliseconds: truncated toward zero and held within the 32-bit
// range, so the unbounded interval (the largest TimeInterval) waits 2147483647 ms.
[[nodiscard]] std::int32_t BusyTimeoutMilliseconds(TimeInterval busyTimeout);

// 0 passes; any other code (100 and 101 included) raises SQLite::Error with the
// connection's error text. Returns the connection.
sqlite3* CheckSQLiteResult(int result, sqlite3* connection);
