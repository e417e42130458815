/*
 * Makes a digest of the two texts and asks the cache for it; without a digest the cache is not
 * asked.
 */
#include "history/filechecks/file_in_cache.h"

#include "history/filechecks/hash_value_making.h"

bool IsFileInCache(const DownloadCache& cache, std::string_view algorithm, std::string_view hash) {
    const NullOr<OpenSSLHashValue> digest = MakeHashValue(algorithm, hash);
    return digest.has_value() && cache.HasFileWithDigest(*digest);
}
