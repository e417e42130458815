#pragma once
// FileListHeader: what a site file list says about the site version it describes: its
// version, where the full and the differential archives lie, the source versions it was
// made from, the unique id, the relevance expression, the action-site epoch and the
// display name. A value; copies copy every field. Not for use by two threads at once.

#include <cstdint>
#include <string>

#include "crypto/filelists/many_version.h"
#include "data/readers/bounded_bytes.h"
#include "foundation/time/date_time.h"

class FileListHeader {
public:
    static constexpr std::size_t kURLCapacity = 256;

    std::uint32_t version = 0;
    BoundedBytes<kURLCapacity> fullSiteURL;
    std::uint64_t fullSiteSize = 0;
    std::string relevance;
    BoundedBytes<kURLCapacity> diffBaseURL;
    // One character per older version: "1" at index V - v - 1 when a difference from
    // version v to this version V exists.
    BoundedBytes<kURLCapacity> diffList;
    std::uint32_t uniqueId = 0;
    ManyVersion sourceVersions;
    std::string actionSiteEpochText;
    std::string displayName;

    // Every field empty or zero, the epoch at its default.
    void Reset() { *this = FileListHeader(); }
    // The differential archive URL for a site at baseVersion: the base URL followed by
    // the version, or empty when no such difference is available.
    std::string MakeDiffURL(std::uint32_t baseVersion) const;
    // Whether the header has an epoch; parses the epoch text on first use and throws
    // the time parser's errors when it refuses the text.
    [[nodiscard]] bool GetActionSiteEpoch();
    // Forgets a parsed epoch, for a new epoch text.
    void ResetActionSiteEpoch() { epochParsed_ = false; }
    // Valid after GetActionSiteEpoch answered true.
    const DateTime& ActionSiteEpoch() const { return epoch_; }

private:
    DateTime epoch_;
    bool epochParsed_ = false;
};
