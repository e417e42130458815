#pragma once
// DownloadCache: the index of the cache folder (the files directly in it, by path and by
// digest) and its copy in the FILES table of the cache database. Construction opens or
// creates the database (a table of any other schema, or a row whose digest is not
// hexadecimal, has the file deleted and re-created empty, with critical log lines) and
// loads the index; its SQLite::Error propagates. Destruction writes the whole index back
// in one transaction and only logs a failure. Index operations may come from any thread
// (one mutex guards the maps, held only for map work); Rescan, IndexFile and MoveIn touch
// files outside it, TakeFile and HandOverTakenFiles come from one thread, and MoveIn may
// run on another while that thread takes more files.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/digests/file_hash_pair.h"
#include "data/directories/file_item.h"
#include "foundation/threads/manual_reset_event.h"
#include "history/downloadcache/cache_entry.h"

class DownloadCache {
public:
    DownloadCache(const FileLocation& cacheFolder, const FileLocation& databaseFile);
    ~DownloadCache();
    DownloadCache(const DownloadCache&) = delete;
    DownloadCache& operator=(const DownloadCache&) = delete;

    const FileLocation& GetCacheFolder() const { return cacheFolder_; }

    // Opens the database, checks the FILES table (re-creating the file on a schema
    // mismatch) and closes it again.
    void InitializeDatabase();
    // Adds an entry for every row of FILES; looks at no file. A digest column that is not
    // hexadecimal adds none and re-creates the file empty, for the next rescan to fill.
    void Load();
    // Replaces every row of FILES by the index, in path order; on failure the table
    // keeps its earlier rows and SQLite::Error propagates.
    void Save();

    // Stores the entry under its path, replacing (and unlinking the digests of) any
    // entry held there.
    void AddEntry(const CacheEntry& entry);
    // Drops the entry held under the entry's path, if any.
    void RemoveEntry(const CacheEntry& entry);
    [[nodiscard]] std::optional<std::int64_t> GetLastIndexed(const FileLocation& path) const;
    // A copy of the paths indexed with the digest; empty when none.
    [[nodiscard]] CachePathSet PathsWithDigest(const OpenSSLHashValue& digest) const;
    // A copy of every entry, in path order.
    [[nodiscard]] std::vector<CacheEntry> AllEntries() const;
    // Whether one of the digest's paths exists on disk now; the index is not changed.
    [[nodiscard]] bool HasFileWithDigest(const OpenSSLHashValue& digest) const;

    // Digests the file in one read and indexes it with the found size and last-write
    // time. A set stop event abandons it silently, any other failure with a debug line;
    // nothing reaches the caller.
    void IndexFile(const FileItem& file, const ManualResetEvent& stopEvent);
    // A download taken in, the name it takes in the cache folder and the URL it came
    // from, which names it to the user until it lies there.
    struct TakenFile {
        FileLocation finished;
        FileLocation target;
        OpenSSLHashValue sha1;
        OpenSSLHashValue sha256;
        std::string url{};
    };
    using TakenFiles = std::vector<TakenFile>;

    // Takes a finished download in, to be handed over and moved in together with others;
    // its bytes need not be on disk yet, and it stays where it is until it is moved in.
    // It must lie on the cache folder's volume (the downloads do, near their job folders).
    void TakeFile(const FileLocation& finished, const FileHashPair& digests,
                  std::string_view algorithm, std::string_view url);
    // The files taken since the last call, for MoveIn; none stays taken.
    [[nodiscard]] TakenFiles HandOverTakenFiles();
    // Puts the files into the cache folder so that they survive a crash of the machine:
    // their bytes are flushed together (one flush of the volume; on a FUSE volume, whose
    // daemon only a file's own flush reaches, one flush per file), then each moves under
    // the lower-case hexadecimal name of its SHA-256 digest when its algorithm is "sha256"
    // (any case), else of its SHA-1 digest, replacing a file of that name, and is indexed
    // there; then the folder is flushed once for their names. Nothing for no files. A
    // failed flush throws CacheFlushFailed: after one of the bytes none has moved; after
    // the one of the names all have, and none is indexed. File errors of a move
    // propagate: the files before it are in and indexed, and that one and those after it
    // stay where they were.
    void MoveIn(const TakenFiles& files);
    // Indexes the folder's files that are new or whose last-write time changed, and drops
    // the entries of files that are gone. Sub-folders are left alone. A set stop event
    // ends the scan at once, removing nothing.
    void Rescan(const ManualResetEvent& stopEvent);

private:
    // Unlinks the entry's digests from its path; the caller holds the lock.
    void UnlinkDigests(const CacheEntry& entry);
    // Flushes the bytes of the files to disk, or throws CacheFlushFailed.
    void FlushTakenBytes(const TakenFiles& files) const;

    const FileLocation cacheFolder_;
    const FileLocation databaseFile_;
    mutable std::mutex lock_;
    std::map<FileLocation, CacheEntry, CachePathLess> entries_;
    std::map<OpenSSLHashValue, CachePathSet, HashValueLess> pathsByDigest_;
    TakenFiles taken_;
};
