#pragma once
// The check that a finished download is the file its URL record names, before it may
// enter the download cache: its byte count and its digest of the record's algorithm
// ("sha1" or "sha256", any case) must equal the record's. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/digests/hash_value.h"

// What a finished file turned out to be.
struct DownloadedFileFacts {
    std::uint64_t size = 0;
    OpenSSLHashValue sha1;
    OpenSSLHashValue sha256;
};

// The reason the file is not the expected one ("Downloaded file does not match: ..."),
// or absent when it is.
[[nodiscard]] std::optional<std::string> FindDownloadMismatch(const DownloadedFileFacts& facts,
                                                              std::uint64_t expectedSize,
                                                              std::string_view algorithm,
                                                              std::string_view expectedHash);
