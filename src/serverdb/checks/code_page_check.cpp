/*
 * Finds the database's code page and compares it with the application's. A collation beginning
 * "SQL_" carries the number in its name, which is parsed; for another one the database's locale
 * identifier is queried and looked up in a table. Along this path 0 means that the code page is
 * not known, and the comparison lets it pass.
 */
#include "serverdb/checks/code_page_check.h"

#include <algorithm>
#include <string>

#include "foundation/charset/code_pages.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/numerals.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/odbc/odbc_columns.h"

namespace {

struct LocaleCodePage {
    std::uint32_t localeId;
    std::uint32_t codePage;
};

// The default ANSI code pages of the locales a server database is installed with.
constexpr LocaleCodePage kLocaleCodePages[] = {
    {1025, 1256}, {1026, 1251}, {1027, 1252}, {1028, 950},  {1029, 1250}, {1030, 1252},
    {1031, 1252}, {1032, 1253}, {1033, 1252}, {1034, 1252}, {1035, 1252}, {1036, 1252},
    {1037, 1255}, {1038, 1250}, {1039, 1252}, {1040, 1252}, {1041, 932},  {1042, 949},
    {1043, 1252}, {1044, 1252}, {1045, 1250}, {1046, 1252}, {1048, 1250}, {1049, 1251},
    {1050, 1250}, {1051, 1250}, {1052, 1250}, {1053, 1252}, {1054, 874},  {1055, 1254},
    {1056, 1256}, {1057, 1252}, {1058, 1251}, {1059, 1251}, {1060, 1250}, {1061, 1257},
    {1062, 1257}, {1063, 1257}, {1065, 1256}, {1066, 1258}, {1069, 1252}, {1071, 1251},
    {1086, 1252}, {1087, 1251}, {1110, 1252}, {2049, 1256}, {2052, 936},  {2055, 1252},
    {2057, 1252}, {2058, 1252}, {2060, 1252}, {2064, 1252}, {2067, 1252}, {2068, 1252},
    {2070, 1252}, {2074, 1250}, {3076, 950},  {3079, 1252}, {3081, 1252}, {3082, 1252},
    {3084, 1252}, {3098, 1251}, {4100, 936},  {4105, 1252}, {4108, 1252}, {5124, 950},
    {5129, 1252}, {6153, 1252}};

// Gives 0 without a row, for a null property and for a locale the table lacks; the caller treats
// the three alike.
std::uint32_t CodePageFromLocaleQuery(const ServerDatabase& database) {
    ODBCStatement statement(database.GetConnectionHandle());
    SQLIntegerColumn localeId;
    localeId.Bind(statement, 1);
    statement.ExecuteDirect("select DatabasePropertyEx( db_name(), 'LCID' )");
    if (!statement.Fetch() || localeId.IsNull()) return 0;
    return AnsiCodePageOfLocale(static_cast<std::uint32_t>(localeId.Value()));
}

}  // namespace

std::uint32_t AnsiCodePageOfLocale(std::uint32_t localeId) {
    const auto* found =
        std::find_if(std::begin(kLocaleCodePages), std::end(kLocaleCodePages),
                     [&](const LocaleCodePage& entry) { return entry.localeId == localeId; });
    return found == std::end(kLocaleCodePages) ? 0 : found->codePage;
}

std::uint32_t CodePageFromCollationName(std::string_view collation) {
    const std::size_t length = collation.size();
    const bool binary = collation.ends_with("_BIN");
    // One more than the suffix length, 4 for "_BIN" and otherwise 6 as in "_CI_AS", so that the
    // backward search starts on the last digit and stops at the underscore before "CP".
    const std::size_t tail = binary ? 5 : 7;
    // What is not a digit from that underscore on: the underscore, "CP" and the suffix, so 1 + 2 +
    // 4 or 1 + 2 + 6.
    const std::size_t skipped = binary ? 7 : 9;
    std::size_t separator = std::string_view::npos;
    if (length >= tail) separator = collation.rfind('_', length - tail);
    // A name shorter than the tail leaves the separator at npos. The second test keeps the
    // unsigned subtraction below from wrapping round.
    if (separator == std::string_view::npos || separator + skipped > length) {
        throw NotANumeral();
    }
    // "SQL_Latin1_General_CP1_CI_AS" has 28 characters and its separator at 18, so 28 - 27 = 1
    // digit is read from position 21; the value 1 then becomes 1252.
    const std::size_t digits = length - (separator + skipped);
    const std::string_view number = collation.substr(separator + 3, digits);
    const std::uint32_t value = ParseDecimalUInt32(number);
    return value == 1 ? 1252 : value;
}

std::uint32_t GetDatabaseCodePage(const ServerDatabase& database) {
    if (database.IsDXQ() != 0) return 0;
    {
        // The block ends this statement's life before the locale query opens its own on the same
        // connection.
        ODBCStatement statement(database.GetConnectionHandle());
        statement.ExecuteDirect("select DatabasePropertyEx( db_name(), 'collation' )");
        if (statement.Fetch()) {
            const std::string collation = statement.GetText(1);
            // Once the prefix matches there is no fallback to the locale: a name the parser
            // rejects throws.
            if (collation.starts_with("SQL_")) return CodePageFromCollationName(collation);
        }
    }
    return CodePageFromLocaleQuery(database);
}

void CheckCodePage(const ServerDatabase& database) {
    const std::uint32_t application = GetApplicationCodePage();
    const std::uint32_t databaseCodePage = GetDatabaseCodePage(database);
    if (databaseCodePage == 0 || databaseCodePage == application) return;
    const std::string applicationText = std::to_string(application);
    const std::string databaseText = std::to_string(databaseCodePage);
    throw ODBCException(
        FormatText(LiteralFormatText("The code page of this application ({clientcodepage}) does "
                                     "not match the code page of the database "
                                     "({databasecodepage}).")
                       .Append(applicationText)
                       .Append(databaseText))
            .view());
}
