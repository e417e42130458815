#pragma once
// CacheEntry: what the download cache knows of one file in its folder. Times are
// microseconds since 1970-01-01 00:00:00 UTC. A plain value.
//
// CachePathLess orders paths by their text after ASCII case folding (a prefix first);
// texts equal after folding fall back to byte order, since on this platform names that
// differ only in case are different files. HashValueLess orders digests by algorithm,
// then bytes. Both are stateless.

#include <cstdint>
#include <set>

#include "crypto/digests/hash_value.h"
#include "foundation/files/file_location.h"

struct CacheEntry {
    FileLocation path;
    OpenSSLHashValue sha1;
    OpenSSLHashValue sha256;
    std::int64_t size = 0;
    // The file's last-write time when it was indexed.
    std::int64_t lastIndexed = 0;
    // When the entry was made.
    std::int64_t lastAccessed = 0;
};

struct CachePathLess {
    bool operator()(const FileLocation& left, const FileLocation& right) const;
};

struct HashValueLess {
    bool operator()(const OpenSSLHashValue& left, const OpenSSLHashValue& right) const;
};

using CachePathSet = std::set<FileLocation, CachePathLess>;
