/*
 * Decides from a list's header whether a differential archive is offered for an older version, and
 * parses the epoch text on demand.
 */
#include "crypto/filelists/file_list_header.h"

#include "foundation/grammar/time_language.h"

std::string FileListHeader::MakeDiffURL(std::uint32_t baseVersion) const {
    if (diffBaseURL.IsEmpty() || baseVersion == 0 || version == 0 || baseVersion >= version) {
        return {};
    }
    // Version 10 and base 7 give distance 3, so index 2 is read; the check above keeps this from
    // wrapping.
    const std::uint32_t distance = version - baseVersion;
    if (diffList.size < distance || diffList.bytes[distance - 1] != '1') return {};
    return std::string(diffBaseURL.View()) + std::to_string(baseVersion);
}

bool FileListHeader::GetActionSiteEpoch() {
    if (!epochParsed_ && !actionSiteEpochText.empty()) {
        epoch_ = ParseTime(actionSiteEpochText);
        // Set after the parse, so a throw leaves the epoch unparsed and the next call tries again.
        epochParsed_ = true;
    }
    return epochParsed_;
}
