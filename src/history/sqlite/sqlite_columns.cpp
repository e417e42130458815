/*
 * Reads columns of a statement's current row. The narrow reads fetch the full 64-bit value and
 * send it through one range check, so a large value raises instead of being cut to its low bits.
 * The nullable reads ask for the column's type before its value, because reading the value as text
 * may convert it.
 */
#include "history/sqlite/sqlite_columns.h"

#include <sqlite3.h>

#include <limits>
#include <stdexcept>

namespace {

[[noreturn]] void ThrowOutOfRange() {
    throw std::out_of_range("SQLite integer value out of range");
}

// Both limits are widened to 64 bits, so the comparison stays signed: for std::uint32_t,
// 4294967295 passes while 4294967296 and -1 raise.
template <typename Narrow>
Narrow CheckedNarrow(std::int64_t value) {
    using Limits = std::numeric_limits<Narrow>;
    if (value < static_cast<std::int64_t>(Limits::min()) ||
        value > static_cast<std::int64_t>(Limits::max())) {
        ThrowOutOfRange();
    }
    return static_cast<Narrow>(value);
}

}  // namespace

std::int64_t ColumnSQLiteInt64(const SQLiteStatement& statement, int column) {
    return sqlite3_column_int64(statement.Get(), column);
}

const char* ColumnSQLiteText(const SQLiteStatement& statement, int column) {
    return reinterpret_cast<const char*>(sqlite3_column_text(statement.Get(), column));
}

int ColumnSQLiteType(const SQLiteStatement& statement, int column) {
    return sqlite3_column_type(statement.Get(), column);
}

ConstByteRange ColumnSQLiteBlob(const SQLiteStatement& statement, int column) {
    // The pointer first, then the count: the library's documented order.
    const char* begin = static_cast<const char*>(sqlite3_column_blob(statement.Get(), column));
    const int count = sqlite3_column_bytes(statement.Get(), column);
    return ConstByteRange(begin, begin + count);
}

std::uint32_t ColumnSQLiteUInt32(const SQLiteStatement& statement, int column) {
    return CheckedNarrow<std::uint32_t>(ColumnSQLiteInt64(statement, column));
}

std::int32_t ColumnSQLiteInt32(const SQLiteStatement& statement, int column) {
    return CheckedNarrow<std::int32_t>(ColumnSQLiteInt64(statement, column));
}

// 2 and -1 read as true; 4294967296 raises, although its low 32 bits are zero.
bool ColumnSQLiteBool(const SQLiteStatement& statement, int column) {
    return ColumnSQLiteInt32(statement, column) != 0;
}

std::optional<std::string_view> ReadNullableTextColumn(const SQLiteStatement& statement,
                                                       int column) {
    if (ColumnSQLiteType(statement, column) == SQLiteNullType) return std::nullopt;
    // Text before count: the fetch may convert the value, and the count must be that of the
    // converted text, 2 for the integer -7.
    const char* text = ColumnSQLiteText(statement, column);
    const int count = sqlite3_column_bytes(statement.Get(), column);
    // SQL NULL has returned above, so a null pointer here means a present but empty text.
    if (text == nullptr) return std::string_view();
    return std::string_view(text, static_cast<std::size_t>(count));
}

std::optional<TimeInterval> ReadNullableTimeColumn(const SQLiteStatement& statement, int column) {
    if (ColumnSQLiteType(statement, column) == SQLiteNullType) return std::nullopt;
    constexpr std::int64_t microsecondsPerSecond = 1'000'000;
    const std::int64_t seconds = ColumnSQLiteInt64(statement, column);
    using Limits = std::numeric_limits<TimeInterval>;
    // The limits are divided because multiplying first could already overflow; 9223372036854
    // seconds is the largest value that passes.
    if (seconds > Limits::max() / microsecondsPerSecond ||
        seconds < Limits::min() / microsecondsPerSecond) {
        ThrowOutOfRange();
    }
    return seconds * microsecondsPerSecond;
}
