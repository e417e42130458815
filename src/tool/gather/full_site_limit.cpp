/*
 * Derives the byte limit for unpacking a full-site archive from the site's file list, and builds
 * the failure that reports it. Both sum the list afresh through ListedBytes, so the limit and the
 * message agree as long as the list is unchanged.
 */
#include "tool/gather/full_site_limit.h"

#include <string>

#include "data/archive/archive_byte_limits.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/outside_text.h"

std::uint64_t ListedBytes(const STDFileList& list) {
    std::uint64_t bytes = 0;
    for (const FileListEntry& entry : list.Entries()) bytes += entry.size;
    return bytes;
}

std::uint64_t FullSiteByteLimit(const STDFileList& list) {
    return AnnouncedArchiveByteLimit(ListedBytes(list), list.Entries().size());
}

UntrustedByteLimitExceeded FullSiteLimitExceeded(const STDFileList& list) {
    // The values fill the placeholders by position: url, limit, count, bytes. The address is
    // outside text, hence the quoting. The string copies the view before the formatted temporary
    // ends.
    const std::string message(
        FormatText(LiteralFormatText("The full-site archive {url} unpacks to more than {limit} "
                                     "bytes, the most that the site's file list allows for "
                                     "its {count} files of {bytes} bytes")
                       .Append(QuoteOutsideText(list.FullSiteURL()))
                       .Append(std::to_string(FullSiteByteLimit(list)))
                       .Append(std::to_string(list.Entries().size()))
                       .Append(std::to_string(ListedBytes(list))))
            .view());
    return UntrustedByteLimitExceeded(UTF8Message{message});
}
