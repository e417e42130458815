#pragma once
// The entries both list writers write: one FileListRecord per (site name, Mendule ID,
// hash), gathered from the holder's content sites and the Mendules its filter selects,
// for the references that have a record in the URL map of the kind asked for. Reads
// only; main thread.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "history/sites/fr_site_map_holder.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/url_keys.h"

struct FileListRecord {
    std::string size;
    std::string hash;
    std::string hashAlgorithm;
    std::string url;
    std::uint32_t siteId = 0;
    std::uint32_t menduleId = 0;
};

struct FileListEntries {
    // By FileListEntryKey, compared byte-wise: the order the lines are written in.
    std::map<std::string, FileListRecord> records;
    std::map<std::uint32_t, std::string> siteNames;
};

// Site name ":" the Mendule ID zero-padded to nine digits (more when it has more), then
// the hash: IDs below 1,000,000,000 sort by number, longer ones by text among them.
[[nodiscard]] std::string FileListEntryKey(std::string_view siteName, std::uint32_t menduleId,
                                           std::string_view hash);

// Automatic collects the Mendules' files from the automatic map, Manual their manual
// files from the manual map. A second reference under one key is dropped.
[[nodiscard]] FileListEntries CollectFileListEntries(const FRSiteMapHolder& holder,
                                                     const FRUrlMapManager& urls,
                                                     DownloadKind kind);
