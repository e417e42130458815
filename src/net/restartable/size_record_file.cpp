/*
 * Stores one item's size in its own four-byte slot of a record file: the size is clamped and
 * encoded first, then written at an offset computed from the ordinal.
 */
#include "net/restartable/size_record_file.h"

#include <array>
#include <exception>

#include "data/files/file_paths.h"
#include "data/files/file_writer.h"

namespace {

constexpr std::uint64_t kSlotSize = 4;

std::array<char, kSlotSize> EncodeSize(std::uint64_t size) {
    // The clamp yields four 0xFF bytes, -1 as an int32; without it 2^32 would be recorded as 0.
    const std::uint32_t value = size > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(size);
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
            static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
}

}  // namespace

void WriteSizeRecord(const FileLocation& file, std::int32_t ordinal, std::uint64_t size) noexcept {
    if (ordinal < 1 || file.IsEmpty()) return;
    try {
        WindowsPlatform::FileWritingPath record;
        record.OpenAlways(file);
        const std::array<char, kSlotSize> bytes = EncodeSize(size);
        // Ordinal 3 writes at offset 8; the check above keeps the subtraction from going negative.
        FileWriter(record, kSlotSize * static_cast<std::uint64_t>(ordinal - 1))
            .Write(bytes.data(), bytes.data() + bytes.size());
    } catch (const std::exception&) {
        // The job goes on without the record.
    }
}
