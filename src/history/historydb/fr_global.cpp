/*
 * Opens the history database and brings its CONFIG table to the version this tool expects.
 * InitializeDB comes first, since the other methods work on the connection it opens. Without a
 * CONFIG table it creates one and writes the version row; otherwise CheckDBVersion reads the
 * version rows and accepts the file, refuses it or calls UpgradeDB. Creation and upgrade both go
 * through WriteDBVersion inside an exclusive transaction and take effect only at Commit.
 */
#include "history/historydb/fr_global.h"

#include <limits>
#include <string>
#include <vector>

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "history/historydb/bad_db_ver.h"
#include "history/historydb/db_version.h"
#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_parameters.h"
#include "history/sqlite/sqlite_statement.h"
#include "history/sqlite/sqlite_transaction.h"

namespace {

void Log(std::string_view channel, std::string_view text) {
    if (IsLogChannelEnabled(channel)) LogLine(channel) << text;
}

// Every DBVer value in the order the table gives them; NULL reads as the empty text.
std::vector<std::string> ReadVersions(sqlite3* connection) {
    std::vector<std::string> versions;
    SQLiteStatement select =
        PrepareSQLite(connection, "select value from CONFIG where key='DBVer'");
    while (select.Step() == SQLiteStatement::Row) {
        // Stored as a string because SQLite's column text is valid only until the next step. The
        // empty text of a NULL matches neither known version, so such a row is refused later.
        versions.emplace_back(ReadNullableTextColumn(select, 0).value_or(std::string_view()));
        Log("debug", "DB Ver=" + versions.back());
    }
    select.Reset();
    return versions;
}

[[noreturn]] void RefuseVersion(std::string_view version) {
    Log("critical", "DB Version " + std::string(version) + " different from expected " +
                        std::string(CurrentDBVersion));
    // The expected version is appended before the found one, in the order the placeholders have in
    // the text.
    throw BadDBVer(UTF8Message{
        FormatText(LiteralFormatText(
                       "Ferrio tool expects history database of version '{expectedVersion}' but "
                       "the database version is '{actualVersion}'. Ferrio Tool will now "
                       "exit.{_crlf}Please delete .db files and try again from creating site list.")
                       .Append(CurrentDBVersion)
                       .Append(version))
            .view()});
}

}  // namespace

FRGlobal::FRGlobal() : FRGlobal(ToolLogger::Instance()) {}

FRGlobal::FRGlobal(ToolLogger& logger) : logger_(logger) {}

void FRGlobal::InitializeDB(std::string_view path, UpgradeMessages messages) {
    // A string_view need not end in a zero byte, which the C string passed to the open call must
    // have.
    const std::string pathText(path);
    connection_ = OpenSQLiteReadWrite(pathText.c_str());
    // With the largest timeout, a file locked by another connection makes calls wait instead of
    // failing at once.
    SetSQLiteBusyTimeout(connection_.Get(), std::numeric_limits<std::int32_t>::max());

    std::uint32_t tables = 0;
    {
        // The read is over before the version check or the exclusive transaction starts on the
        // same connection.
        SQLiteStatement count = PrepareSQLite(
            connection_.Get(),
            "select count(*) from sqlite_master where type='table' and name='CONFIG'");
        if (count.Step() == SQLiteStatement::Row) tables = ColumnSQLiteUInt32(count, 0);
        count.Reset();
    }
    if (tables != 0) {
        Log("debug", "CONFIG table exists");
        CheckDBVersion(messages);
        return;
    }
    Log("debug", "No CONFIG table exists. Initializing...");
    // The table and its version row appear together or not at all.
    SQLiteTransaction transaction(connection_.Get(), SQLiteTransactionKind::Exclusive);
    // Another process may have created the table since the count above; it is then kept, and
    // WriteDBVersion updates a version row it finds instead of adding a second.
    ExecuteSQLite(connection_.Get(),
                  "create table if not exists CONFIG ( \tkey\t\tTEXT, \tvalue\tTEXT )");
    WriteDBVersion();
    transaction.Commit();
}

void FRGlobal::CheckDBVersion(UpgradeMessages messages) {
    const std::vector<std::string> versions = ReadVersions(connection_.Get());
    if (versions.empty()) {
        Log("critical", "No DB Version in Ferrio.db");
        // The advice to the user goes to the tool logger here and the exception stays short;
        // RefuseVersion puts its advice into the exception instead.
        logger_.LogError(
            FormatText(LiteralFormatText(
                           "No DB Version information, cannot continue.{_crlf}Please delete .db "
                           "files and try again."))
                .view());
        throw BadDBVer(UTF8Message{"The DB has no version information."});
    }
    bool upgrade = false;
    // The loop only sets a flag, so two rows of version 3 still mean one upgrade, and 3 beside 4
    // upgrades as well.
    for (const std::string& version : versions) {
        if (version == UpgradableDBVersion) {
            upgrade = true;
        } else if (version != CurrentDBVersion) {
            RefuseVersion(version);
        }
    }
    if (upgrade) UpgradeDB(UpgradableDBVersion, messages);
}

void FRGlobal::WriteDBVersion() {
    SQLiteStatement select =
        PrepareSQLite(connection_.Get(), "SELECT value FROM CONFIG where key='DBVer'");
    SQLiteStatement write;
    // One step tells whether a version row exists. The update has no row limit, so duplicate
    // version rows all get the new value.
    if (select.Step() == SQLiteStatement::Done) {
        Log("debug", "inserting config");
        write =
            PrepareSQLite(connection_.Get(), "insert into CONFIG ( key, value ) values( ?, ? ) ");
        BindSQLiteText(write, 1, DBVer);
        BindSQLiteText(write, 2, CurrentDBVersion);
    } else {
        Log("debug", "updating config");
        write = PrepareSQLite(connection_.Get(), "UPDATE CONFIG SET value=? where key=? ");
        // The update names value before key, so the bind order is the reverse of the insert's.
        BindSQLiteText(write, 1, CurrentDBVersion);
        BindSQLiteText(write, 2, DBVer);
    }
    // The select is finished before the write changes the table it reads.
    select.Reset();
    (void)write.Step();
    write.Reset();
}

void FRGlobal::UpgradeDB(std::string_view version, UpgradeMessages messages) {
    logger_.PrintAndLog("Begin DB Upgrade.");
    Log("debug",
        "Upgrade DB from version " + std::string(version) + " to " + std::string(CurrentDBVersion));
    // The schema change and the new version row commit together, so a failure leaves a
    // version-3 file that the next run upgrades again.
    SQLiteTransaction transaction(connection_.Get(), SQLiteTransactionKind::Exclusive);
    if (version == UpgradableDBVersion) UpgradeSiteTable(connection_.Get(), messages);
    WriteDBVersion();
    transaction.Commit();
    // Reached only after the commit, so a failed upgrade prints the begin message alone.
    logger_.PrintAndLog("DB Upgrade completed.");
}
