#include "tool/gather/full_site_limit.h"

#include "data/archive/archive_byte_limits.h"

std::uint64_t ListedBytes(const STDFileList& list) {
    std::uint64_t bytes = 0;
    for (const FileListEntry& entry : list.Entries()) bytes += entry.size;
    return bytes;
}

std::uint64_t FullSiteByteLimit(const STDFileList& list) {
    return AnnouncedArchiveByteLimit(ListedBytes(list), list.Entries().size());
}
