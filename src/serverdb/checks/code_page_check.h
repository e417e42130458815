#pragma once
// The code page in which the database keeps text must be the one in which this
// process converts it (DEBUG_CODEPAGE, else the ANSI code page, 65001 here). A DXQ
// database, and one whose code page cannot be found, passes. CheckCodePage throws
// ODBCException naming both numbers on a mismatch; the collation parser's numeral
// errors (NotANumeral, NumeralTooLarge) propagate. One thread per connection.

#include <cstdint>
#include <string_view>

#include "serverdb/connection/server_database.h"

// The code page of an SQL Server collation name "SQL_<language>_CP<n>_<case>_<accent>"
// or "SQL_<language>_CP<n>_BIN"; CP1 stands for 1252.
[[nodiscard]] std::uint32_t CodePageFromCollationName(std::string_view collation);
// The default ANSI code page of a Windows locale identifier; 0 for one not known.
[[nodiscard]] std::uint32_t AnsiCodePageOfLocale(std::uint32_t localeId);

// 0 for a DXQ database or when the database does not say.
[[nodiscard]] std::uint32_t GetDatabaseCodePage(const ServerDatabase& database);
void CheckCodePage(const ServerDatabase& database);
