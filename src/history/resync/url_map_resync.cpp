/*
 * Brings the downloaded marks of the automatic files in line with the download cache. Resync loads
 * the records from the history database into the URL map, has MarkCachedFiles clear and set the
 * marks in memory, and saves the result over the same connection. The order matters: an empty
 * history is refused before a record is touched, and the exclusive transaction begins after the
 * cache check, so the database is not locked while digests are looked up.
 */
#include "history/resync/url_map_resync.h"

#include <cstdint>
#include <string>

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "history/filechecks/hash_value_making.h"
#include "history/sqlite/sqlite_connection.h"
#include "history/sqlite/sqlite_transaction.h"
#include "history/urlextraction/file_entry_check.h"

namespace {

void Debug(std::string_view text) {
    if (IsLogChannelEnabled("debug")) LogLine("debug") << text;
}

bool IsCached(const UrlRecord& record, const DownloadCache& cache) {
    // A hash from an old or edited history that is no digest of its algorithm names no file.
    if (!IsUsableFileDigest(record.HashAlgorithm, record.Hash)) return false;
    const NullOr<OpenSSLHashValue> digest = MakeHashValue(record.HashAlgorithm, record.Hash);
    return digest.has_value() && cache.HasFileWithDigest(*digest);
}

// Works in two passes and returns the number of records found in the cache. The first pass clears
// each mark and sets Dirty, so that a file gone from the cache is saved as not downloaded too; the
// second sets the mark again where the cache has the digest.
std::uint32_t MarkCachedFiles(UrlMap& automatic, const DownloadCache& cache, bool trace) {
    Debug("Clearing cached status.");
    for (auto& [key, record] : automatic) {
        record.Downloaded = false;
        record.Dirty = true;
    }
    Debug("Clearing done.");
    std::uint32_t found = 0;
    for (auto& [key, record] : automatic) {
        if (trace) {
            LogLine("debug") << "Checking file existence, alg=" << record.HashAlgorithm
                             << " hash=" << record.Hash;
        }
        if (!IsCached(record, cache)) continue;
        if (trace) LogLine("debug") << "exists in cache.";
        ++found;
        record.Downloaded = true;
    }
    Debug("Cache check complete.");
    return found;
}

}  // namespace

NoUrlForResync::NoUrlForResync()
    : ExceptionPL(
          UTF8Message{"No File information in database. You need to gather sites before performing "
                      "-resync."}) {}

void Resync(FRUrlMapManager& urls, const FileLocation& historyDatabase, const DownloadCache& cache,
            Verbosity verbose, Verbosity trace, ToolLogger& log) {
    SQLiteConnection connection = OpenSQLiteReadWrite(historyDatabase.GetText().c_str());
    SetSQLiteBusyTimeout(connection.Get(), kLongestSQLiteBusyWait);
    Debug("Loading File information from DB...");
    urls.LoadFromDB(connection);
    Debug("Done.");
    if (verbose == Verbosity::Verbose) log.PrintAndLog("File information loaded.");
    // A history that holds nothing but manual files ends here as well, since the resync works on
    // the automatic ones.
    if (urls.Automatic().empty()) {
        if (IsLogChannelEnabled("critical")) {
            LogLine("critical") << "No File information in database. Cannot perform Resync.";
        }
        throw NoUrlForResync();
    }
    // Decided once for the whole run: the lines per file need both the trace argument and an
    // enabled debug channel.
    const bool traceLines = trace == Verbosity::Verbose && IsLogChannelEnabled("debug");
    const std::uint32_t found = MarkCachedFiles(urls.Automatic(), cache, traceLines);
    // The records were changed directly through Automatic(), so the map is told separately that it
    // has changes.
    urls.SetModified();
    log.PrintAndLog(
        FormatText(LiteralFormatText("{files} files found in cache folder and marked cached.")
                       .Append(std::to_string(found)))
            .view());
    log.PrintAndLog("Saving updated cache information...");
    // If SaveToDB throws, Commit is not reached and the rows already written are rolled back. The
    // final "Done." is therefore printed after a successful commit and not otherwise.
    SQLiteTransaction transaction(connection.Get(), SQLiteTransactionKind::Exclusive);
    urls.SaveToDB(connection);
    transaction.Commit();
    log.PrintAndLog("Done.");
}
