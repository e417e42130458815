/*
 * Turns a request file into a response archive: read the request, gather its sites into a
 * temporary folder, pack that folder, delete the request, then report the failed sites.
 * ExchangeRequest leaves the gathering to GatherSites, while ExchangeRequestWorker runs
 * GatherQuietly once for each of the two site maps, with shared claims, failures and progress
 * count. The order of the last steps matters, because an exception in any of them must leave the
 * request in place until a response exists.
 */
#include "tool/exchange/exchange_request.h"

#include <string>

#include "data/directories/file_loop.h"
#include "data/directories/file_operations.h"
#include "data/directories/temporary_directory_location.h"
#include "data/directories/temporary_names.h"
#include "foundation/templates/message_template.h"
#include "history/toollog/tool_logger.h"
#include "tool/exchange/gather_failures.h"
#include "tool/exchange/gather_site_map.h"
#include "tool/exchange/gather_sites.h"
#include "tool/exchange/response_archive.h"
#include "tool/folders/entry_checks.h"
#include "tool/gather/gather_debug_log.h"
#include "tool/gather/make_mirror_archive.h"
#include "tool/request/request_document.h"

namespace {

constexpr std::string_view kResponseFileName = "FerrioResponse";

// When sites failed and none gave an archive there is nothing to deliver: an earlier
// response is worth more than an empty one, and the request stays for another try.
void RefuseEmptyFailedExchange(const FileLocation& archiveFolder, const GatherFailureList& failures,
                               const FileLocation& responseFile) {
    // Both conditions are needed. With no failures an empty folder just means no site had updates,
    // and a response is still written. With one site failed and the other without updates the
    // folder is empty too, and the exchange is refused.
    if (!failures.empty() && !FileLoop(archiveFolder).More()) {
        throw GatherRequestWroteNoResponse(failures, FileExists(responseFile)
                                                         ? EarlierResponse::Present
                                                         : EarlierResponse::Absent);
    }
}

// Gathers the sites of one map the way the interactive mode shows them.
void GatherQuietly(const SiteVersionMap& sites, std::string_view firstMessage,
                   const FileLocation& archiveFolder, MirrorArchiveClaims& claims,
                   GatherFailureList& failures, std::size_t& done, std::size_t total,
                   ProgressReceiver& progress, Interruptor& interruptor,
                   const GatherSettings& settings) {
    for (const auto& [url, heldVersion] : sites) {
        PrintAndLog(
            FormatText(
                LiteralFormatText(firstMessage).Append(url).Append(std::to_string(heldVersion)))
                .view());
        // One site's failure is recorded as text and the loop goes on. The description is made
        // inside the handler because it is given only the URL, so it depends on the exception
        // still being current.
        try {
            std::uint32_t gatheredVersion = 0;
            MakeMirrorArchive(gatheredVersion, "", url, settings, nullptr, archiveFolder,
                              interruptor, heldVersion, &claims);
            // The version stays 0 when nothing newer than the held version was gathered.
            PrintAndLog(gatheredVersion == 0
                            ? std::string(" No updates.")
                            : " Gathered version: " + std::to_string(gatheredVersion));
        } catch (...) {
            failures.push_back(MakeGatherFailureText(url, DescribeCurrentSiteFailure(url)));
        }
        ++done;
        // The count runs on across both maps: with one site and one Web UI site the reports are
        // 0.5 and 1.0. The total cannot be 0 here, as this site is part of it.
        progress.ReportProgress(static_cast<double>(done) / static_cast<double>(total));
        // Outside the try block, so a cancel ends the whole exchange instead of being listed as a
        // failed site. It also runs after the last site, before any response is written.
        interruptor.CheckInterrupt();
    }
}

}  // namespace

void ExchangeRequest(const FileLocation& requestFile, const FileLocation& responseFile,
                     const GatherSettings& settings, ProgressReceiver& progress,
                     Interruptor& interruptor) {
    PrintAndLog("Processing FerrioRequest...");
    // Declared first so that progress completes even when reading the request throws, and only
    // after the temporary folder is gone.
    ProgressCompletionGuard completion(progress);
    const RequestSiteVersions request = ReadRequestFile(requestFile);
    const TemporaryDirectoryLocation exchangeFolder(TemporaryRootOrDefault(settings.temporaryRoot));
    LogGatherDebug("temp folder=", exchangeFolder.GetLocation().GetText());

    GatherSiteMap sites = MakeSiteMapCopy(request.sites, request.webUISites);
    std::int32_t gathered = 0;
    GatherFailureList failures;
    GatherSites(sites, gathered, failures, settings, progress, interruptor, {},
                exchangeFolder.GetLocation());
    // Must precede the writing, which would replace an earlier response.
    RefuseEmptyFailedExchange(exchangeFolder.GetLocation(), failures, responseFile);
    WriteResponseArchive(exchangeFolder.GetLocation(), responseFile, settings.temporaryRoot,
                         settings.verbose == GatherVerbose::On ? ResponseMessages::Verbose
                                                               : ResponseMessages::Quiet);
    // Deleted only once the response is written; if writing throws, the request can be run again.
    DeleteIfExists(requestFile);
    // Comes last because it throws when there are failures, and the response must already be in
    // place.
    ReportGatherFailures(failures);
}

void ExchangeRequestWorker(const FileLocation& requestFile, ProgressReceiver& progress,
                           Interruptor& interruptor, const ProxyInfo& proxy,
                           const HTTPSConfig& https, std::uint32_t timeoutSeconds) {
    ProgressCompletionGuard completion(progress);
    const RequestSiteVersions request = ReadRequestFile(requestFile);
    const TemporaryDirectoryLocation exchangeFolder(GetTempDirectory());

    // The sites are gathered quietly, with everything temporary in the system's folder.
    const GatherSettings settings{.proxy = proxy, .https = https, .timeoutSeconds = timeoutSeconds};
    const std::size_t total = request.sites.size() + request.webUISites.size();
    std::size_t done = 0;
    GatherFailureList failures;
    // One response: the Web UI sites' archives meet the sites' names.
    MirrorArchiveClaims claims;
    // The sites go first, so when two archive names clash it is the Web UI site that is refused.
    GatherQuietly(request.sites, "Gathering: {url}.{_crlf}Current version: {ver}",
                  exchangeFolder.GetLocation(), claims, failures, done, total, progress,
                  interruptor, settings);
    GatherQuietly(request.webUISites, "Gathering: {url}. Current version: {ver}",
                  exchangeFolder.GetLocation(), claims, failures, done, total, progress,
                  interruptor, settings);
    const FileLocation responseFile(requestFile.GetParent(), kResponseFileName);
    RefuseEmptyFailedExchange(exchangeFolder.GetLocation(), failures, responseFile);
    PackResponseArchive(exchangeFolder.GetLocation(), responseFile, std::nullopt);
    DeleteIfExists(requestFile);
    ReportGatherFailures(failures);
}
