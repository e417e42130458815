#include "data/archive/archive_byte_limits.h"

#include <algorithm>
#include <limits>

#include "data/files/file_attributes.h"

namespace {

// A member record takes at most 522 bytes before its content, and a folder's record may
// come with every file: 1 KiB a member covers both.
constexpr std::uint64_t kBytesPerMember = 1024;
// What the announcement may miss (a masthead, files added since the list was made): an
// eighth of the content and 1 MiB.
constexpr std::uint64_t kMarginDivisor = 8;
constexpr std::uint64_t kFixedMargin = 1ull << 20;

constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

// The sum, held at the largest value instead of wrapping round.
std::uint64_t Add(std::uint64_t a, std::uint64_t b) { return a > kMost - b ? kMost : a + b; }

}  // namespace

std::uint64_t AnnouncedArchiveByteLimit(std::uint64_t contentBytes, std::uint64_t memberCount) {
    const std::uint64_t records =
        memberCount > kMost / kBytesPerMember ? kMost : memberCount * kBytesPerMember;
    return Add(Add(Add(contentBytes, contentBytes / kMarginDivisor), records), kFixedMargin);
}

std::uint64_t FreeSpaceByteLimit(const FileLocation& folder) {
    return FreeSpaceByteLimitOf(GetFreeDiskSpace(folder));
}

std::uint64_t FreeSpaceByteLimitOf(std::uint64_t free) {
    // With no room beyond the reserve, not even the archive's header may be read.
    return std::max<std::uint64_t>(free > kUnpackReserveBytes ? free - kUnpackReserveBytes : 0, 1);
}
