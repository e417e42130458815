#pragma once
// SiteRecord: what the holder keeps of one site: its Mendules, its site-list flag, the
// version and date of its last gather, its name and number in the history, and the
// marks of this run. SiteRecordMap: the sites keyed by URL (URLs that URLsEqual calls equal
// are one key). Values that copy deeply; one thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/file_location.h"
#include "foundation/time/date_time.h"
#include "history/filtervalues/mendule_field_values.h"
#include "history/requestsites/request_site_versions.h"
#include "history/urlextraction/url_replacement.h"
#include "history/urls/verbosity.h"
#include "model/records/mendule_record.h"

class FRUrlMapManager;
class ToolLogger;

struct SiteRecord {
    static constexpr std::string_view kInvalidName = "***INVALID**";

    // The record an index with an unknown URL makes: flag "A", no gather, the invalid name.
    SiteRecord() = default;
    SiteRecord(std::string_view name, std::int32_t siteVersion,
               std::optional<TimeInterval> lastGather, std::string_view siteFlag, std::uint32_t id,
               bool isListed);

    // Flag "A", "D" or "R": its Mendules are loaded, counted and downloaded.
    [[nodiscard]] bool HasContentFlag() const;
    // Flag "A", "G", "R" or "Q": it is gathered.
    [[nodiscard]] bool HasGatherFlag() const;
    // Marks the URL records its Mendules use and answers how many uses it marked.
    [[nodiscard]] std::int32_t CountUsedUrls(FRUrlMapManager& urls) const;
    void ClearValueLists() { filterValues = MenduleFieldValues(); }
    // Replaces the Mendules and their values with those read from the gathered site in
    // the folder (LoadMendulesFromSite) and marks the contents changed; hasManualFiles is
    // set when a Mendule has a manual file. The loader's exceptions pass through, leaving
    // the Mendules read so far.
    void ReloadMendules(const FileLocation& folder, UrlReplacement replacement, Verbosity verbosity,
                        FRUrlMapManager& urls, ToolLogger& log, bool& hasManualFiles);

    std::vector<MenduleRecord> mendules;
    MenduleFieldValues filterValues;
    std::string flag = "A";
    std::int32_t version = 0;
    std::optional<TimeInterval> gatherDate;
    bool forceGather = false;
    std::string siteName{kInvalidName};
    std::uint32_t siteId = 0;
    bool gathered = false;
    bool listed = false;
    bool contentsChanged = false;
    bool deleted = false;
    bool webUISite = false;
    bool otherSite = false;
};

using SiteRecordMap = std::map<std::string, SiteRecord, URLOrder>;
