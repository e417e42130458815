#pragma once
// The hash file that lets an interrupted download resume (docs/restart_files.md): a
// 64-byte header that begins with "hash2.0", then for every complete 10,000-byte block n
// of the temporary file, in order, the SHA-256 of that block as 64 lower-case hexadecimal
// characters, without separators. The partial last block is never recorded.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/files/file_location.h"

inline constexpr std::uint64_t kRestartBlockSize = 10000;
inline constexpr std::uint64_t kHashFileHeaderSize = 64;
inline constexpr std::uint64_t kBlockDigestSize = 64;
inline constexpr std::string_view kHashFileMagic = "hash2.0";

// Where the digest of the block that starts at a block-aligned body offset lies.
[[nodiscard]] constexpr std::uint64_t HashFileOffsetOf(std::uint64_t bodyOffset) {
    return kHashFileHeaderSize + kBlockDigestSize * (bodyOffset / kRestartBlockSize);
}

// The number of leading blocks of the temporary file whose recorded digests match, up
// to the first block that differs. Left behind by a failed run, either file may be
// damaged: a missing file, a header without the magic, a digest cut short or more
// digests than the temporary file has blocks answer 0 (start again from the first
// byte), even when an earlier digest differs: such digests were not written for this
// temporary file, so none of them vouches for its bytes. Never throws.
[[nodiscard]] std::uint64_t CountVerifiedBlocks(const FileLocation& hashFile,
                                                const FileLocation& temporaryFile) noexcept;
