/*
 * Reads the version text from DBINFO, settles whether an upgrade was left unfinished, and compares
 * major and minor version with the required ones. The text is read on each check, but the admin
 * field only while the cache passed in is still unchecked. The order decides which error wins: not
 * initialised, then partially upgraded, then malformed text, then wrong version.
 */
#include "serverdb/checks/database_version_check.h"

#include "foundation/grammar/version_number.h"
#include "foundation/log/requirement.h"
#include "serverdb/adminfields/admin_field_names.h"
#include "serverdb/adminfields/admin_fields.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/odbc/odbc_columns.h"

namespace {

// The trailing space belongs to the prefix, so the bare word without a version fails the prefix
// test.
constexpr std::string_view kVersionPrefix = "Razazirevu ";
// Where the version text's requirement checks are reported, as the server's own
// programs report them, so that one search finds both.
constexpr const char* kRequirementSource =
    "Shared\\Database\\Queries\\Metadata\\GetDatabaseVersion";

std::string ReadVersionText(SQLHDBC connection) {
    try {
        ODBCStatement statement(connection);
        SQLBindCharColumn<64> version;
        version.Bind(statement, 1);
        statement.ExecuteDirect("select Version from DBINFO");
        if (!statement.Fetch()) throw NothingReturnedFromQuery();
        // Copied out before the second Fetch, which writes any further row into the bound buffer.
        std::string text = version.GetText();
        if (statement.Fetch()) throw UnexpectedResultsException();
        return text;
    } catch (const ODBCException&) {
        throw DatabaseNotInitialized();
    }
}

}  // namespace

DatabaseVersion ParseDatabaseVersion(std::string_view text) {
    if (text.size() < kVersionPrefix.size() || !text.starts_with(kVersionPrefix)) {
        FailRequirement(kRequirementSource, 51, "StartsWith( version, U8( \"Razazirevu \" ) )");
    }
    bool validVersion = false;
    const VersionNumber number =
        ParseVersionNumber(text.substr(kVersionPrefix.size()), validVersion);
    if (!validVersion) FailRequirement(kRequirementSource, 54, "validVersion");
    DatabaseVersion version;
    version.text = text;
    // Parts that are absent count as 0. "Razazirevu 9.106.3" gives major 9 and minor 106; its
    // third part stays in the text alone.
    version.major = number.count > 0 ? number.parts[0] : 0;
    version.minor = number.count > 1 ? number.parts[1] : 0;
    return version;
}

DatabaseConsistencyCache& ProcessConsistencyCache() {
    // Built on the first call, which C++ makes safe across threads.
    static DatabaseConsistencyCache cache;
    return cache;
}

DatabaseVersion GetDatabaseVersion(SQLHDBC connection, DatabaseConsistencyCache& cache) {
    const std::string text = ReadVersionText(connection);
    // Two threads may both find the cache unchecked; each then queries the field and stores its
    // own answer.
    if (cache.Get() == DatabaseConsistencyCache::State::Unchecked) {
        cache.Set(ReadAdminFieldOptional(connection, kAdminFieldPreviousUpgradeNotCompleted)
                      ? DatabaseConsistencyCache::State::Inconsistent
                      : DatabaseConsistencyCache::State::Consistent);
    }
    if (cache.Get() == DatabaseConsistencyCache::State::Inconsistent) {
        throw DatabasePartiallyUpgraded();
    }
    return ParseDatabaseVersion(text);
}

void CheckDatabaseVersion(SQLHDBC connection, DatabaseConsistencyCache& cache) {
    static const DatabaseVersion required = ParseDatabaseVersion(kRequiredDatabaseVersion);
    const DatabaseVersion actual = GetDatabaseVersion(connection, cache);
    // Equality, not a minimum: 9.106.3 passes, while 9.105 and the higher 10.106 are both refused.
    if (actual.major != required.major || actual.minor != required.minor) {
        throw BadDatabaseVersion(actual.text, kRequiredDatabaseVersion);
    }
}
