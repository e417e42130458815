/*
 * Puts SQLite's prepared statement calls behind an owning, move-only holder and turns result codes
 * into exceptions. A statement goes from PrepareSQLite through Step, and through Reset before it
 * is bound again. Failures on a statement find their connection through the statement itself.
 */
#include "history/sqlite/sqlite_statement.h"

#include <sqlite3.h>

#include <utility>

#include "history/sqlite/sqlite_connection.h"

SQLiteStatement::~SQLiteStatement() { (void)FinalizeSQLiteStatement(handle_); }

SQLiteStatement::SQLiteStatement(SQLiteStatement&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), lastStepResult_(other.lastStepResult_) {}

SQLiteStatement& SQLiteStatement::operator=(SQLiteStatement&& other) noexcept {
    if (this != &other) {
        (void)FinalizeSQLiteStatement(handle_);
        // The source is left with null, so its destructor finalizes nothing.
        handle_ = std::exchange(other.handle_, nullptr);
        lastStepResult_ = other.lastStepResult_;
    }
    return *this;
}

std::int32_t SQLiteStatement::Step() {
    lastStepResult_ = sqlite3_step(handle_);
    if (lastStepResult_ != Row && lastStepResult_ != Done) {
        CheckSQLiteStatementResult(lastStepResult_, handle_);
    }
    return lastStepResult_;
}

// sqlite3_reset reports the failure of the last step again, so Reset after a Step that raised
// raises too.
void SQLiteStatement::Reset() { CheckSQLiteStatementResult(sqlite3_reset(handle_), handle_); }

SQLiteStatement PrepareSQLite(sqlite3* connection, const char* text, int length) {
    sqlite3_stmt* handle = nullptr;
    int result = sqlite3_prepare_v2(connection, text, length, &handle, nullptr);
    // The handle gets its owner before the check, so no path out of here leaves it unfinalized.
    SQLiteStatement statement(handle);
    CheckSQLiteResult(result, connection);
    return statement;
}

int FinalizeSQLiteStatement(sqlite3_stmt* handle) {
    if (handle == nullptr) return SQLITE_OK;
    return sqlite3_finalize(handle);
}

void ExecuteSQLite(sqlite3* connection, const char* text,
                   int (*callback)(void*, int, char**, char**), void* callbackArgument) {
    CheckSQLiteResult(sqlite3_exec(connection, text, callback, callbackArgument, nullptr),
                      connection);
}

sqlite3* CheckSQLiteStatementResult(int result, sqlite3_stmt* statement) {
    return CheckSQLiteResult(result, sqlite3_db_handle(statement));
}
