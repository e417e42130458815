#pragma once
// SQLiteStatement owns one prepared statement or none and finalizes it when destroyed,
// ignoring the result; it keeps the code of its last step. It must be destroyed before
// the connection it was prepared on. One thread at a time. Every failure raises
// SQLite::Error.

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

class SQLiteStatement {
public:
    static constexpr std::int32_t Row = 100;
    static constexpr std::int32_t Done = 101;

    SQLiteStatement() = default;
    explicit SQLiteStatement(sqlite3_stmt* handle) : handle_(handle) {}
    ~SQLiteStatement();
    SQLiteStatement(SQLiteStatement&& other) noexcept;
    SQLiteStatement& operator=(SQLiteStatement&& other) noexcept;
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    sqlite3_stmt* Get() const { return handle_; }
    std::int32_t LastStepResult() const { return lastStepResult_; }

    // Row (100) or Done (101); every other code raises.
    std::int32_t Step();
    // The statement can be bound and stepped again.
    void Reset();

private:
    sqlite3_stmt* handle_ = nullptr;
    std::int32_t lastStepResult_ = 0;
};

// Prepares the first statement of the text (up to length bytes, or up to its NUL when
// length is negative); the rest of the text is ignored.
[[nodiscard]] SQLiteStatement PrepareSQLite(sqlite3* connection, const char* text, int length = -1);

// A null handle does nothing and gives 0; otherwise the library's code, unchecked.
int FinalizeSQLiteStatement(sqlite3_stmt* handle);

// Runs every statement of the text, calling the callback (when given) for each row.
void ExecuteSQLite(sqlite3* connection, const char* text,
                   int (*callback)(void*, int, char**, char**) = nullptr,
                   void* callbackArgument = nullptr);

// CheckSQLiteResult with the statement's connection; returns that connection.
sqlite3* CheckSQLiteStatementResult(int result, sqlite3_stmt* statement);
