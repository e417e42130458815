#pragma once
// The size-record file of a download job: one little-endian int32 per item ordinal, the
// value of ordinal k at offset 4 x (k - 1), holding the item's total size in bytes or -1
// when the size needs more than 32 bits. Writing one value leaves every other byte of
// the file as it was.

#include <cstdint>

#include "foundation/files/file_location.h"

// Creates the file when missing. An ordinal below 1 names no slot and writes nothing;
// failures are ignored, since the record only serves progress displays. Never throws.
void WriteSizeRecord(const FileLocation& file, std::int32_t ordinal, std::uint64_t size) noexcept;
