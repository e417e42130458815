#pragma once
// Records the download items of one action script in the URL map: each usable item
// becomes (or finds) the UrlRecord of its (size, hash), manual when its URL holds the
// manual-download marker, and a reference in the Mendule's file or manual-file list;
// each unusable one becomes a line of the site's URL-problem list, unless its URL is
// negligible. Items of the mirror-download parser report with their action; those of
// the prefetch reader without. Main thread only; the lists and the map must outlive
// the call.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/urlextraction/url_replacement.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/verbosity.h"
#include "model/records/mendule_record.h"
#include "net/downloads/download_item_list.h"

// A URL holding this text, byte-wise and in this case, names a file fetched by hand.
inline constexpr std::string_view kManualDownloadMarker = "MANUAL_CVN_CACHING_REQUIRED";

// Where the items of one action go.
struct ActionFileTarget {
    FRUrlMapManager& urls;
    std::uint32_t menduleId;
    std::string_view actionId;
    std::vector<TextPair>& files;
    std::vector<TextPair>& manualFiles;
    std::vector<std::string>& urlProblems;
    Verbosity verbosity;
};

// Items of the parser: a file already in the map keeps its record unchanged.
void RecordDownloadItems(const DownloadItemList& items, const ActionFileTarget& target);
// Items of the prefetch reader: with Replace, a file already in the map takes the
// item's URL and the map counts as modified.
void RecordPrefetchItems(const std::vector<DownloadItem>& items, UrlReplacement replacement,
                         const ActionFileTarget& target);
