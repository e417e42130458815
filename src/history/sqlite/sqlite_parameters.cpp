/*
 * Binds values to statement parameters and passes each result code through one check that raises
 * on failure. Empty texts and blobs are pointed at a static byte, and lengths are checked before
 * they are narrowed to the int SQLite takes.
 */
#include "history/sqlite/sqlite_parameters.h"

#include <sqlite3.h>

#include <cstddef>
#include <limits>

#include "history/sqlite/sqlite_error.h"

namespace {

// The library takes a null pointer as SQL NULL, so empty values point here instead.
constexpr char emptyBytes[1] = {};

// SQLite reads a negative text length as "up to the NUL", so a wrapped size would bind the wrong
// bytes. A size of 2147483648 raises before the library is called.
int CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw SQLite::Error(SQLITE_TOOBIG, "string or blob too big");
    }
    return static_cast<int>(size);
}

}  // namespace

void BindSQLiteText(SQLiteStatement& statement, int position, std::string_view text) {
    const char* bytes = text.empty() ? emptyBytes : text.data();
    CheckSQLiteStatementResult(sqlite3_bind_text(statement.Get(), position, bytes,
                                                 CheckedLength(text.size()), SQLITE_TRANSIENT),
                               statement.Get());
}

void BindSQLiteBlob(SQLiteStatement& statement, int position, const char* begin, const char* end) {
    // Two null pointers and a reversed range both count as empty, so the subtraction is made only
    // when its result is positive.
    const bool empty = !(begin < end);
    const std::size_t size = empty ? 0 : static_cast<std::size_t>(end - begin);
    CheckSQLiteStatementResult(
        sqlite3_bind_blob(statement.Get(), position, empty ? emptyBytes : begin,
                          CheckedLength(size), SQLITE_TRANSIENT),
        statement.Get());
}

void BindSQLiteInt(SQLiteStatement& statement, int position, std::int32_t value) {
    CheckSQLiteStatementResult(sqlite3_bind_int(statement.Get(), position, value), statement.Get());
}

void BindSQLiteInt64(SQLiteStatement& statement, int position, std::int64_t value) {
    CheckSQLiteStatementResult(
        sqlite3_bind_int64(statement.Get(), position, static_cast<sqlite3_int64>(value)),
        statement.Get());
}

void BindSQLiteNull(SQLiteStatement& statement, int position) {
    CheckSQLiteStatementResult(sqlite3_bind_null(statement.Get(), position), statement.Get());
}

void BindSQLiteOptionalTime(SQLiteStatement& statement, int position,
                            const std::optional<TimeInterval>& time) {
    constexpr TimeInterval microsecondsPerSecond = 1'000'000;
    if (time) {
        // The fraction is lost: 1'999'999 microseconds are stored as 1 and read back as 1'000'000.
        BindSQLiteInt64(statement, position, *time / microsecondsPerSecond);
    } else {
        BindSQLiteNull(statement, position);
    }
}
