#include <openssl/obj_mac.h>

#include <exception>
#include <string>
#include <string_view>

#include "crypto/digests/hash_set.h"
#include "crypto/streaming/file_streaming.h"
#include "data/directories/file_loop.h"
#include "data/directories/file_operations.h"
#include "data/files/file_attributes.h"
#include "foundation/errors/windows_error.h"
#include "foundation/log/log_line.h"
#include "foundation/platform/volume_kinds.h"
#include "foundation/platform/whole_file.h"
#include "foundation/progress/interruptor.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/ascii_case.h"
#include "history/downloadcache/cache_flush_failed.h"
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

// The files are still where the jobs left them: the staging folder goes at the end of the
// operation, and the next run fetches them anew. what: the cache folder, or the file
// whose own flush failed.
[[noreturn]] void ThrowBytesNotFlushed(std::string_view what, std::uint32_t code,
                                       std::size_t count) {
    throw CacheFlushFailed(UTF8Message{
        FormatText(LiteralFormatText("The {count} files downloaded last could not be flushed to "
                                     "disk ({what}): {reason} They are not recorded as "
                                     "downloaded, and the next run fetches them again.")
                       .Append(std::to_string(count))
                       .Append(what)
                       .Append(SystemMessageText(code)))
            .view()});
}

[[noreturn]] void ThrowNamesNotFlushed(std::string_view folder, std::uint32_t code,
                                       std::size_t count) {
    throw CacheFlushFailed(UTF8Message{
        FormatText(
            LiteralFormatText("The names of the {count} files downloaded last could not be "
                              "flushed to disk in the cache folder {folder}: {reason} They are "
                              "not recorded as downloaded, and the next run fetches each of "
                              "them again unless its cache check finds it whole.")
                .Append(std::to_string(count))
                .Append(folder)
                .Append(SystemMessageText(code)))
            .view()});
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
                             std::string_view algorithm, std::string_view url) {
    const OpenSSLHashValue sha1 = digests.GetSHA1();
    const OpenSSLHashValue sha256 = digests.GetSHA256();
    const OpenSSLHashValue& naming = EqualIgnoringCase(algorithm, "sha256") ? sha256 : sha1;
    taken_.push_back(TakenFile{finished, FileLocation(cacheFolder_, naming.ToHexString()), sha1,
                               sha256, std::string(url)});
}

DownloadCache::TakenFiles DownloadCache::HandOverTakenFiles() {
    TakenFiles taken;
    taken.swap(taken_);
    return taken;
}

void DownloadCache::FlushTakenBytes(const TakenFiles& files) const {
    const std::string folder = cacheFolder_.ToLongPathForm();
    // A FUSE daemon (ntfs-3g, sshfs) holds the bytes it was given until a flush of the file
    // reaches it, and a flush of the whole volume never does.
    if (WindowsPlatform::IsOnFuseVolume(folder)) {
        for (const TakenFile& file : files) {
            if (const std::uint32_t code =
                    WindowsPlatform::FlushFile(file.finished.ToLongPathForm())) {
                // Where it waits is a folder of the run's own: the user knows the file by
                // where it comes from and where it goes.
                ThrowBytesNotFlushed(FormatText(LiteralFormatText("{target}, downloaded from {url}")
                                                    .Append(file.target.GetText())
                                                    .Append(file.url))
                                         .view(),
                                     code, files.size());
            }
        }
    } else if (const std::uint32_t code = WindowsPlatform::FlushVolume(folder)) {
        ThrowBytesNotFlushed(folder, code, files.size());
    }
}

void DownloadCache::MoveIn(const TakenFiles& files) {
    if (files.empty()) return;
    // The bytes before the names: a file under its digest name is whole even after a crash.
    FlushTakenBytes(files);
    for (const TakenFile& file : files) {
        MoveToFreeNameReplacing(file.finished, file.target);
        // Looked up where it now lies: a copy across volumes gets a last-write time of its own.
        AddEntry(FoundEntry(FileItem(file.target), file.sha1, file.sha256));
    }
    const std::string folder = cacheFolder_.ToLongPathForm();
    if (const std::uint32_t code = WindowsPlatform::FlushFolder(folder)) {
        // Names that may not outlast a crash are not vouched for by the index: the next
        // run's cache check reads those files again, and without it they are fetched again.
        for (const TakenFile& file : files) {
            RemoveEntry(CacheEntry{file.target, file.sha1, file.sha256, 0, 0, 0});
        }
        ThrowNamesNotFlushed(folder, code, files.size());
    }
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
