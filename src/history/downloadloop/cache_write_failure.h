#pragma once
// The reason a download failed when the cache folder's disk refused what the download
// wrote there (its job folder, its body): a full disk (or a used-up quota) is said as
// "The cache disk is full: {what failed}.", any other refusal as "{What failed}: {the
// system's text}". what: in words, beginning in lower case, without a final period.

#include <cstdint>
#include <string>
#include <string_view>

[[nodiscard]] std::string DescribeCacheWriteFailure(std::uint32_t code, std::string_view what);

// Whether the Windows code says that the disk (or the user's quota on it) is full.
[[nodiscard]] bool IsDiskFullCode(std::uint32_t code);
