#pragma once
// FileJobOutcome: what a file job learnt about each body it downloaded, keyed by the
// item's download file name: its SHA-1 and SHA-256 digests and its byte count, computed
// while the body streamed; and the file error that ended the job while it wrote a body.
// The job fills it on its own thread before its body returns; the manager reads it only
// after the job is finished (the finished flag orders both).

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "crypto/digests/hash_value.h"

struct DownloadedBody {
    OpenSSLHashValue sha1;
    OpenSSLHashValue sha256;
    std::uint64_t size = 0;
};

// A body the job folder's disk refused: its Windows error code and the file's path.
struct BodyWriteFailure {
    std::uint32_t code = 0;
    std::string path;
};

struct FileJobOutcome {
    std::map<std::string, DownloadedBody> bodies;
    // Kept here because a disk that refused the body (a full one) may refuse the
    // "failed" file that would tell of it as well.
    std::optional<BodyWriteFailure> writeFailure;
};
