/*
 * Reports which files of a Mendule are still to fetch, with one pass for the automatic files and
 * one for the manual files. Each pass looks a file up in its own part of the URL map, reports it
 * when there is no record, and otherwise lists it unless it is already at hand. Both print through
 * a FileListing made for that one call, so a Mendule with files of both kinds to fetch is named
 * once by each.
 */
#include "history/filechecks/mendule_file_checks.h"

#include "foundation/templates/message_template.h"
#include "history/filechecks/file_in_cache.h"
#include "history/filechecks/missing_url_report.h"

namespace {

// Prints the Mendule's title before its first listed file, then the file's URL.
class FileListing {
public:
    FileListing(const MenduleRecord& mendule, ToolLogger& log) : mendule_(mendule), log_(log) {}

    void List(const UrlRecord& record) {
        // The title waits for the first file, so a Mendule with nothing to list is not named at
        // all.
        if (first_) {
            log_.PrintAndLog(
                FormatText(LiteralFormatText(" Mendule: {title}").Append(mendule_.Title)).view());
            first_ = false;
        }
        log_.PrintAndLog("   " + record.Url);
    }

private:
    // Held by reference, so a listing must not outlive the Mendule or the log it was given.
    const MenduleRecord& mendule_;
    ToolLogger& log_;
    bool first_ = true;
};

}  // namespace

void CheckFiles(const MenduleRecord& mendule, FRUrlMapManager& urls, const DownloadCache& cache,
                std::int32_t& fileCount, DistinctTextList& allKeys,
                DistinctTextList& keysToDownload, ToolLogger& log) {
    FileListing listing(mendule, log);
    for (const auto& [hash, size] : mendule.Files) {
        const auto found = urls.Find(size, hash);
        if (found == urls.Automatic().end()) {
            ReportMissingUrl(mendule.Title, hash, size, DownloadKind::Automatic, log);
            continue;
        }
        const std::string key = UrlKey(size, hash);
        // Added before the file is tested, so allKeys also takes files already at hand; size 2
        // with hash "ab" gives the key "2:ab".
        allKeys.Add(key);
        const UrlRecord& record = found->second;
        // The mark comes first, so a downloaded file needs no cache lookup and its hash is not
        // decoded.
        if (record.Downloaded || IsFileInCache(cache, record.HashAlgorithm, record.Hash)) continue;
        listing.List(record);
        keysToDownload.Add(key);
    }
    // Counts the references, including files without a record and repeated ones. It is set last,
    // so an exception from the loop leaves the caller's old count.
    fileCount = static_cast<std::int32_t>(mendule.Files.size());
}

void CheckManualFiles(const MenduleRecord& mendule, FRUrlMapManager& urls,
                      const DownloadCache& cache, std::int32_t& manualCount,
                      std::int32_t& notInCache, ToolLogger& log) {
    FileListing listing(mendule, log);
    // Kept apart from notInCache until the end, so an exception leaves both of the caller's counts
    // as they were. A file without a record is reported but not counted here.
    std::int32_t missing = 0;
    for (const auto& [hash, size] : mendule.ManualFiles) {
        const auto found = urls.FindManual(size, hash);
        if (found == urls.Manual().end()) {
            ReportMissingUrl(mendule.Title, hash, size, DownloadKind::Manual, log);
            continue;
        }
        const UrlRecord& record = found->second;
        if (IsFileInCache(cache, record.HashAlgorithm, record.Hash)) continue;
        listing.List(record);
        ++missing;
    }
    manualCount = static_cast<std::int32_t>(mendule.ManualFiles.size());
    notInCache = missing;
}
