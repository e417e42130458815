#include <openssl/obj_mac.h>

#include <exception>

#include "crypto/digests/hash_set.h"
#include "crypto/streaming/file_streaming.h"
#include "data/directories/file_loop.h"
#include "data/directories/file_operations.h"
#include "data/files/file_attributes.h"
#include "data/files/write_durability.h"
#include "foundation/files/file_io_error.h"
#include "foundation/log/log_line.h"
#include "foundation/platform/whole_file.h"
#include "foundation/platform/windows_error_codes.h"
#include "foundation/progress/interruptor.h"
#include "foundation/text/ascii_case.h"
#include "history/downloadcache/download_cache.h"

namespace {

CacheEntry FoundEntry(const FileItem& file, const OpenSSLHashValue& sha1,
                      const OpenSSLHashValue& sha256) {
    return CacheEntry{file.GetLocation(),
                      sha1,
                      sha256,
                      static_cast<std::int64_t>(file.GetSize()),
                      file.GetModificationTime(),
                      GetCurrentSystemTime()};
}

// The cache's own database and SQLite's files beside it ("-journal", "-wal", "-shm") are
// not payloads, though the database usually lies in the cache folder.
bool IsDatabaseFile(const FileItem& file, const FileLocation& databaseFile) {
    const std::string& path = file.GetLocation().GetText();
    const std::string& database = databaseFile.GetText();
    return path.starts_with(database) &&
           (path.size() == database.size() || path[database.size()] == '-');
}

}  // namespace

void DownloadCache::IndexFile(const FileItem& file, const ManualResetEvent& stopEvent) {
    try {
        HashSet hashes;
        hashes.SetAlgorithms({NID_sha1, NID_sha256});
        EventInterruptor interruptor(&stopEvent);
        InterruptibleReceiver receiver(&hashes, &interruptor);
        static_cast<void>(SendFileToReceiver(file.GetLocation(), receiver));
        AddEntry(FoundEntry(file, hashes.FindReceiver(NID_sha1)->GetHashValue(),
                            hashes.FindReceiver(NID_sha256)->GetHashValue()));
    } catch (const StopRequest&) {
    } catch (const std::exception& error) {
        if (IsLogChannelEnabled("debug")) {
            LogLine("debug") << "DownloadCache: Failed to index file "
                             << file.GetLocation().GetText() << ": " << error.what();
        }
    }
}

void DownloadCache::TakeFile(const FileLocation& finished, const FileHashPair& digests,
                             std::string_view algorithm) {
    const OpenSSLHashValue sha1 = digests.GetSHA1();
    const OpenSSLHashValue sha256 = digests.GetSHA256();
    const OpenSSLHashValue& naming = EqualIgnoringCase(algorithm, "sha256") ? sha256 : sha1;
    taken_.push_back(
        TakenFile{finished, FileLocation(cacheFolder_, naming.ToHexString()), sha1, sha256});
}

DownloadCache::TakenFiles DownloadCache::HandOverTakenFiles() {
    TakenFiles taken;
    taken.swap(taken_);
    return taken;
}

void DownloadCache::MoveIn(const TakenFiles& files) {
    if (files.empty()) return;
    // The bytes before the names: a file under its digest name is whole even after a crash.
    if (const std::uint32_t code = WindowsPlatform::FlushVolume(cacheFolder_.ToLongPathForm());
        code != ERROR_SUCCESS) {
        ThrowFileIOError(cacheFolder_, code);
    }
    for (const TakenFile& file : files) {
        MoveToFreeNameReplacing(file.finished, file.target);
        // Looked up where it now lies: a copy across volumes gets a last-write time of its own.
        AddEntry(FoundEntry(FileItem(file.target), file.sha1, file.sha256));
    }
    FinishMove(files.back().target, WriteDurability::SurvivesCrash);
}

void DownloadCache::Rescan(const ManualResetEvent& stopEvent) {
    CachePathSet seen;
    for (FileLoop loop(cacheFolder_); loop.More(); loop.Next()) {
        if (stopEvent.Wait(0)) return;
        const FileItem& item = loop.GetItem();
        if ((item.GetAttributes() & kFileAttributeDirectory) != 0) continue;
        if (IsDatabaseFile(item, databaseFile_)) continue;
        if (GetLastIndexed(item.GetLocation()) != item.GetModificationTime())
            IndexFile(item, stopEvent);
        seen.insert(item.GetLocation());
    }
    for (const CacheEntry& entry : AllEntries()) {
        if (!seen.contains(entry.path)) RemoveEntry(entry);
    }
}
