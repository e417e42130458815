#pragma once
// MastheadCache: the latest masthead read from a file for each gather URL (ASCII case
// ignored; mastheads without one share the empty URL). Get reads the file on every call,
// never answering from memory; a read that fails throws its exception and leaves the
// cache unchanged. Any thread: Get runs whole, file read included, under the cache's
// lock, so concurrent calls are serialised.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "crypto/masthead/masthead.h"
#include "foundation/files/file_location.h"

class MastheadCache {
public:
    // The masthead of the file, read with Masthead::ReadSignedFile; it replaces the kept
    // mastheads of the same gather URL.
    [[nodiscard]] Masthead Get(const FileLocation& file, std::int32_t policyFlags);
    // How many gather URLs the cache holds a masthead for.
    [[nodiscard]] std::size_t Size() const;

private:
    mutable std::mutex lock_;
    std::vector<Masthead> mastheads_;
};

// The process-wide cache, made empty on first use.
MastheadCache& MastheadCacheInstance();
