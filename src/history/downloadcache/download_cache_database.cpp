/*
 * Carries the index between memory and the FILES table. InitializeDatabase, Load and Save each
 * open a connection of their own that lasts no longer than the call. Rows become entries through
 * ReadCacheRow, and Save binds them back column by column, with digests held as hexadecimal text.
 * A file whose schema or digest columns cannot be used is replaced by an empty one through
 * RecreateCacheDatabase. Load and Save need the table to exist, so InitializeDatabase has to come
 * first.
 */
#include <openssl/obj_mac.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "data/codecs/hex_codec.h"
#include "data/directories/file_operations.h"
#include "foundation/log/log_line.h"
#include "history/downloadcache/cache_files_table.h"
#include "history/downloadcache/download_cache.h"
#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_connection.h"
#include "history/sqlite/sqlite_parameters.h"
#include "history/sqlite/sqlite_schema_dump.h"
#include "history/sqlite/sqlite_statement.h"
#include "history/sqlite/sqlite_transaction.h"

namespace {

void Log(std::string_view channel, std::string_view text) {
    if (IsLogChannelEnabled(channel)) LogLine(channel) << text;
}

// Read-write, created when missing, waiting for other writers without limit.
void OpenCacheDatabase(SQLiteConnection& connection, const FileLocation& file) {
    OpenSQLiteDatabase(connection, file, std::numeric_limits<TimeInterval>::max(),
                       SQLiteOpenMode::ReadWrite);
}

// The column holds hexadecimal characters, not raw digest bytes: 64 of them decode to the 32 bytes
// of a SHA-256, 40 to the 20 of a SHA-1.
OpenSSLHashValue ReadDigestColumn(const SQLiteStatement& select, int column, int algorithmNID) {
    const ConstByteRange hex = ColumnSQLiteBlob(select, column);
    const std::string bytes = DecodeHexText(hex.current, hex.end);
    return OpenSSLHashValue(bytes.data(), bytes.data() + bytes.size(), algorithmNID);
}

FileLocation ReadCachePath(const SQLiteStatement& select) {
    // SQLite gives a null pointer for a NULL column, and a string must not be built from one.
    const char* path = ColumnSQLiteText(select, 0);
    // Building the location drops one trailing separator.
    return FileLocation(path != nullptr ? path : "");
}

// The row's entry; InvalidHexDigit for a digest column that is not hexadecimal.
CacheEntry ReadCacheRow(const SQLiteStatement& select) {
    CacheEntry entry;
    // The column numbers follow the order of the select in Load and have to change with it.
    entry.path = ReadCachePath(select);
    entry.sha1 = ReadDigestColumn(select, 1, NID_sha1);
    entry.sha256 = ReadDigestColumn(select, 2, NID_sha256);
    entry.size = ColumnSQLiteInt64(select, 3);
    entry.lastIndexed = ColumnSQLiteInt64(select, 4);
    entry.lastAccessed = ColumnSQLiteInt64(select, 5);
    return entry;
}

// Deletes the file and makes it anew, holding the empty FILES table.
void RecreateCacheDatabase(const FileLocation& file) {
    Log("critical", "DownloadCache: deleting and re-initializing database");
    // Deleted before it is opened, since opening an existing file would keep its old tables.
    // Callers must have closed their own connection by now.
    DeleteIfExists(file);
    SQLiteConnection connection;
    OpenCacheDatabase(connection, file);
    ExecuteSQLite(connection.Get(), kCacheFilesTableSQL);
}

// The counterpart of ReadDigestColumn: the hexadecimal text goes in as a blob.
void BindDigest(SQLiteStatement& insert, int position, const OpenSSLHashValue& digest) {
    const std::string hex = digest.ToHexString();
    BindSQLiteBlob(insert, position, hex.data(), hex.data() + hex.size());
}

}  // namespace

void DownloadCache::InitializeDatabase() {
    SQLiteConnection connection;
    OpenCacheDatabase(connection, databaseFile_);
    const std::string schema = DumpSQLiteSchema(connection.Get());
    // Opening has created a missing file, so a new database shows up here as an empty schema.
    if (schema.empty()) {
        Log("debug", "DownloadCache: initializing database");
        ExecuteSQLite(connection.Get(), kCacheFilesTableSQL);
    } else if (schema != kCacheFilesTableSQL) {
        Log("critical", "DownloadCache: bad database schema:" + schema);
        // Release takes the connection from its owner, so it is closed just once, and before its
        // file is deleted.
        CloseSQLiteConnection(connection.Release());
        RecreateCacheDatabase(databaseFile_);
    }
}

void DownloadCache::Load() {
    // Rows gather here first, so a damaged one leaves the index without any of them.
    std::vector<CacheEntry> entries;
    std::optional<std::string> damagedPath;
    {
        // The block closes the statement and then the connection before the file may be deleted
        // below.
        SQLiteConnection connection;
        OpenCacheDatabase(connection, databaseFile_);
        SQLiteStatement select =
            PrepareSQLite(connection.Get(),
                          "select Path, SHA1, SHA256, Size, LastIndexed, LastAccessed from FILES");
        while (!damagedPath && select.Step() == SQLiteStatement::Row) {
            try {
                entries.push_back(ReadCacheRow(select));
            } catch (const InvalidHexDigit&) {
                // No step was made since the failure, so the statement still stands on the damaged
                // row.
                damagedPath = ReadCachePath(select).GetText();
            }
        }
    }
    if (damagedPath) {
        // The index is only a copy of what the folder holds: rather than stop every
        // download operation on it, it is dropped as a file of another schema is, and the
        // next rescan indexes the folder again.
        Log("critical", "DownloadCache: bad database row: " + *damagedPath);
        RecreateCacheDatabase(databaseFile_);
        return;
    }
    for (const CacheEntry& entry : entries) AddEntry(entry);
}

void DownloadCache::Save() {
    // A copy, so the slow writing below does not hold the lock.
    const std::vector<CacheEntry> entries = AllEntries();
    SQLiteConnection connection;
    OpenCacheDatabase(connection, databaseFile_);
    // Begun before the delete, so that the delete and the inserts take effect together or not at
    // all.
    SQLiteTransaction transaction(connection.Get(), SQLiteTransactionKind::Deferred);
    ExecuteSQLite(connection.Get(), "delete from FILES");
    SQLiteStatement insert = PrepareSQLite(
        connection.Get(),
        "insert into FILES ( Path, SHA1, SHA256, Size, LastIndexed, LastAccessed ) values ( ?, "
        "?, ?, ?, ?, ? )");
    for (const CacheEntry& entry : entries) {
        // Parameters count from 1, columns from 0: Path is 1 here and 0 in ReadCachePath.
        BindSQLiteText(insert, 1, entry.path.GetText());
        BindDigest(insert, 2, entry.sha1);
        BindDigest(insert, 3, entry.sha256);
        BindSQLiteInt64(insert, 4, entry.size);
        BindSQLiteInt64(insert, 5, entry.lastIndexed);
        BindSQLiteInt64(insert, 6, entry.lastAccessed);
        static_cast<void>(insert.Step());
        // Makes the one prepared statement ready for the next row, whose values replace all six
        // bindings.
        insert.Reset();
    }
    transaction.Commit();
}
