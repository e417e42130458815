/*
 * Takes each automatic file of a Mendule through the URL map and then the cache, and either
 * reports it, passes over it, records it as downloaded or flags it. The changes go into the map's
 * own records, so a later call with the same map builds on them.
 */
#include "history/filechecks/mendule_download_marking.h"

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "history/filechecks/file_in_cache.h"
#include "history/filechecks/missing_url_report.h"

std::int32_t MarkFilesForDownload(const MenduleRecord& mendule, FRUrlMapManager& urls,
                                  const DownloadCache& cache, Announcement announce,
                                  Verbosity verbosity, ToolLogger& log) {
    const bool trace = verbosity == Verbosity::Verbose && IsLogChannelEnabled("debug");
    std::int32_t marked = 0;
    for (const auto& [hash, size] : mendule.Files) {
        const auto found = urls.Find(size, hash);
        if (found == urls.Automatic().end()) {
            ReportMissingUrl(mendule.Title, hash, size, DownloadKind::Automatic, log);
            continue;
        }
        UrlRecord& record = found->second;
        // Tested before the cache, so a record settled by an earlier Mendule needs no lookup and
        // is not announced again.
        if (record.Downloaded) continue;
        if (IsFileInCache(cache, record.HashAlgorithm, record.Hash)) {
            if (announce == Announcement::On) {
                log.PrintAndLog(
                    FormatText(LiteralFormatText("File: {name} already in cache. No need to "
                                                 "download.")
                                   .Append(record.Url))
                        .view());
            }
            // A file found in the cache changes the record and the map, and both are marked so;
            // the "Y" flag below sets neither mark.
            record.Downloaded = true;
            record.Dirty = true;
            urls.SetModified();
            continue;
        }
        record.DownloadFlag = "Y";
        if (trace) LogLine("debug") << "need to download " << record.Url;
        ++marked;
    }
    return marked;
}
