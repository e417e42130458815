#pragma once
// Binding statement parameters (positions start at 1). Texts and blobs are copied by
// the library. A text without storage binds as the empty text and an empty blob range
// as a zero-length blob, never as SQL NULL: only BindSQLiteNull binds NULL. Failures
// raise SQLite::Error.

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/time/date_time.h"
#include "history/sqlite/sqlite_statement.h"

void BindSQLiteText(SQLiteStatement& statement, int position, std::string_view text);
// The length is end - begin when begin < end, else 0.
void BindSQLiteBlob(SQLiteStatement& statement, int position, const char* begin, const char* end);
void BindSQLiteInt(SQLiteStatement& statement, int position, std::int32_t value);
void BindSQLiteInt64(SQLiteStatement& statement, int position, std::int64_t value);
void BindSQLiteNull(SQLiteStatement& statement, int position);
// A time as whole seconds since the epoch (truncated toward zero), or NULL when absent:
// the form ReadNullableTimeColumn reads back.
void BindSQLiteOptionalTime(SQLiteStatement& statement, int position,
                            const std::optional<TimeInterval>& time);
