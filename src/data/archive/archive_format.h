#pragma once
// The member archive: member records (optional UTF-8 mark "2", type "_" or "1", name
// length + 1, name, 0x00, time length, RFC 822 time text, 4- or 8-byte little-endian
// size, content) ended by the end record 5F 00. Layout: docs/member_archive.md.

#include <cstddef>
#include <cstdint>

#include "foundation/base/debuggable_exception.h"

inline constexpr char kArchiveUTF8Mark = '2';
inline constexpr char kArchiveType32 = '_';  // 4-byte size field
inline constexpr char kArchiveType64 = '1';  // 8-byte size field
inline constexpr std::size_t kArchiveMaxNameLength = 254;
inline constexpr std::uint64_t kArchiveSizeLimit32 = 0xFFFFFFFF;
inline constexpr std::uint64_t kArchiveSizeLimit64 = 0xFFFFFFFFFFFFFFFF;
// Member contents are the bulk of an archive: 64 KiB blocks cut the file calls per
// megabyte sixteenfold against the pipeline's usual 4 KiB.
inline constexpr std::size_t kArchiveContentBlockSize = 65536;

// An empty member name, or one longer than 254 bytes.
class ArchiveWriterError : public DebuggableException {};
// A member size not below the writer's size limit.
class ArchiveWriterFileTooBigError : public ArchiveWriterError {};
