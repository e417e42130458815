#pragma once
// Reading the columns of the current row (positions start at 0). Texts and blobs point
// into the statement and stay valid until it is stepped, reset or finalized. The
// range-checked reads are the only way this program narrows a column to 32 bits or a
// boolean; a value outside the range raises std::out_of_range with the text
// "SQLite integer value out of range". Nothing else here throws.

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/time/date_time.h"
#include "history/sqlite/sqlite_statement.h"

// The library's type code of SQL NULL.
inline constexpr int SQLiteNullType = 5;

[[nodiscard]] std::int64_t ColumnSQLiteInt64(const SQLiteStatement& statement, int column);
// NUL-terminated UTF-8 text, or null for SQL NULL.
[[nodiscard]] const char* ColumnSQLiteText(const SQLiteStatement& statement, int column);
[[nodiscard]] int ColumnSQLiteType(const SQLiteStatement& statement, int column);
[[nodiscard]] ConstByteRange ColumnSQLiteBlob(const SQLiteStatement& statement, int column);

// 0 to 4294967295.
[[nodiscard]] std::uint32_t ColumnSQLiteUInt32(const SQLiteStatement& statement, int column);
// -2147483648 to 2147483647.
[[nodiscard]] std::int32_t ColumnSQLiteInt32(const SQLiteStatement& statement, int column);
// A signed 32-bit value under the same check; true when non-zero.
[[nodiscard]] bool ColumnSQLiteBool(const SQLiteStatement& statement, int column);

// Absent for SQL NULL, else the column's text (which may be empty).
[[nodiscard]] std::optional<std::string_view> ReadNullableTextColumn(
    const SQLiteStatement& statement, int column);
[[nodiscard]] inline std::optional<std::string_view> ColumnNullOrText(
    const SQLiteStatement& statement, int column) {
    return ReadNullableTextColumn(statement, column);
}

// Absent for SQL NULL, else the column's whole seconds as microseconds; seconds beyond
// the TimeInterval range raise the out-of-range exception.
[[nodiscard]] std::optional<TimeInterval> ReadNullableTimeColumn(const SQLiteStatement& statement,
                                                                 int column);
[[nodiscard]] inline std::optional<TimeInterval> ColumnNullOrInterval(
    const SQLiteStatement& statement, int column) {
    return ReadNullableTimeColumn(statement, column);
}
