/*
 * Holds one entry per path in entries_ and, in pathsByDigest_, the paths filed under each SHA-1 or
 * SHA-256 digest. lock_ guards both maps, and adding or removing an entry changes them together so
 * that they agree. The constructor prepares the database and loads from it; the destructor saves.
 */
#include "history/downloadcache/download_cache.h"

#include <exception>

#include "data/files/file_attributes.h"
#include "foundation/log/log_line.h"

// If either call throws, the object was never completed, so the destructor and its Save do not
// run.
DownloadCache::DownloadCache(const FileLocation& cacheFolder, const FileLocation& databaseFile)
    : cacheFolder_(cacheFolder), databaseFile_(databaseFile) {
    InitializeDatabase();
    Load();
}

DownloadCache::~DownloadCache() {
    // An exception that left the destructor would end the program, so a failed save is at most
    // logged.
    try {
        Save();
    } catch (const std::exception& error) {
        if (IsLogChannelEnabled("debug"))
            LogLine("debug") << "DownloadCache: Failed to commit to database " << error.what();
    }
}

// Takes no lock: the caller must hold lock_. The entry must be the one held in entries_, since its
// digests are the ones the path is filed under.
void DownloadCache::UnlinkDigests(const CacheEntry& entry) {
    for (const OpenSSLHashValue* digest : {&entry.sha1, &entry.sha256}) {
        const auto found = pathsByDigest_.find(*digest);
        if (found == pathsByDigest_.end()) continue;
        found->second.erase(entry.path);
        // Dropping empty sets keeps digests without a path out of the map.
        if (found->second.empty()) pathsByDigest_.erase(found);
    }
}

void DownloadCache::AddEntry(const CacheEntry& entry) {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto held = entries_.find(entry.path);
    if (held != entries_.end()) {
        // The old digests must go before the entry that names them; otherwise the path would still
        // be found under a digest its file no longer has.
        UnlinkDigests(held->second);
        entries_.erase(held);
    }
    entries_.emplace(entry.path, entry);
    pathsByDigest_[entry.sha1].insert(entry.path);
    pathsByDigest_[entry.sha256].insert(entry.path);
}

void DownloadCache::RemoveEntry(const CacheEntry& entry) {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto held = entries_.find(entry.path);
    if (held == entries_.end()) return;
    // Only the path of the caller's entry counts; its digests may differ from the held ones, which
    // are the ones to unlink.
    UnlinkDigests(held->second);
    entries_.erase(held);
}

std::optional<std::int64_t> DownloadCache::GetLastIndexed(const FileLocation& path) const {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto held = entries_.find(path);
    if (held == entries_.end()) return std::nullopt;
    return held->second.lastIndexed;
}

CachePathSet DownloadCache::PathsWithDigest(const OpenSSLHashValue& digest) const {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto found = pathsByDigest_.find(digest);
    if (found == pathsByDigest_.end()) return {};
    // Returns a copy made under the lock, so the caller can walk it while other threads change the
    // cache.
    return found->second;
}

std::vector<CacheEntry> DownloadCache::AllEntries() const {
    const std::lock_guard<std::mutex> guard(lock_);
    std::vector<CacheEntry> entries;
    entries.reserve(entries_.size());
    for (const auto& [path, entry] : entries_) entries.push_back(entry);
    return entries;
}

bool DownloadCache::HasFileWithDigest(const OpenSSLHashValue& digest) const {
    // The lock is already released when the loop body runs, so slow file queries do not block
    // other threads. Locking here as well would lock the mutex twice on one thread. A path whose
    // file is gone is passed over, and its entry stays.
    for (const FileLocation& path : PathsWithDigest(digest)) {
        if (GetFileAttributesOf(path) != kInvalidFileAttributes) return true;
    }
    return false;
}
