#pragma once
// Byte limits for unpacking archives that come from outside (ExtractArchive's byte limit,
// which counts the decompressed archive stream): a damaged or hostile archive must not
// fill the disk. Neither ever answers 0, which would mean no limit.

#include <cstdint>

#include "foundation/files/file_location.h"

// Kept free on the volume an archive is unpacked into, for the logs, the history and the
// other writers of the machine.
inline constexpr std::uint64_t kUnpackReserveBytes = 64ull << 20;

// For an archive whose members announce their sizes beforehand: the announced content
// bytes and member count, with room for every member's record and a margin for what an
// announcement may miss.
[[nodiscard]] std::uint64_t AnnouncedArchiveByteLimit(std::uint64_t contentBytes,
                                                      std::uint64_t memberCount);

// For an archive unpacked into the folder: the free space of its volume less the reserve
// (FileIOError subclasses when the free space cannot be read).
[[nodiscard]] std::uint64_t FreeSpaceByteLimit(const FileLocation& folder);
// The same for a volume with the given free bytes, for a caller that tells them too.
[[nodiscard]] std::uint64_t FreeSpaceByteLimitOf(std::uint64_t freeBytes);
