#pragma once
// Whether the download cache holds the file of a URL record's hash algorithm and hash.
// Main thread; throws what MakeHashValue throws for a hash that is not a digest.

#include <string_view>

#include "history/downloadcache/download_cache.h"

// False when the algorithm or the hash is empty.
[[nodiscard]] bool IsFileInCache(const DownloadCache& cache, std::string_view algorithm,
                                 std::string_view hash);
