#pragma once
// FileJobOutcome: what a file job learnt about each body it downloaded, keyed by the
// item's download file name: its SHA-1 and SHA-256 digests and its byte count, computed
// while the body streamed. The job fills it on its own thread before its body returns;
// the manager reads it only after the job is finished (the finished flag orders both).

#include <cstdint>
#include <map>
#include <string>

#include "crypto/digests/hash_value.h"

struct DownloadedBody {
    OpenSSLHashValue sha1;
    OpenSSLHashValue sha256;
    std::uint64_t size = 0;
};

struct FileJobOutcome {
    std::map<std::string, DownloadedBody> bodies;
};
