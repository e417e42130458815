/*
 * Gathers the flagged sites of a map one after another and keeps each record, the count of new
 * versions and the failure list in step with the outcome. GatherSites walks the map and hands a
 * flagged site to GatherOneSite, which announces it, runs the optional check and folder choice,
 * makes the mirror archive and then decides from the version numbers whether anything new came. An
 * exception from any of these steps is turned into a failure text in the loop, so the next site
 * still gets its turn. The archive name claims are shared by all sites of one call.
 */
#include "tool/exchange/gather_sites.h"

#include <optional>
#include <string>

#include "foundation/templates/message_template.h"
#include "foundation/text/outside_text.h"
#include "history/toollog/tool_logger.h"
#include "tool/exchange/gather_failures.h"
#include "tool/gather/gather_debug_log.h"
#include "tool/gather/make_mirror_archive.h"

namespace {

// The order of the tests matters: a site without a stored version reads " Version: ..." even when
// it is forced, since there is nothing it could be an update of.
std::string_view NewVersionTemplate(const GatherSiteRecord& site, std::uint32_t storedVersion) {
    if (storedVersion == 0) return " Version: {version}.";
    if (site.IsForced()) return " Forced to gather. Gathered version: {version}.";
    return " Update found, new version: {version}.";
}

void GatherOneSite(GatherSiteRecord& site, std::int32_t& count, const GatherSettings& settings,
                   Interruptor& interruptor, const SiteFolderChoice& siteFolderOf,
                   const FileLocation& archiveFolder, const SiteGatherCheck& check,
                   MirrorArchiveClaims& claims) {
    // The name comes from a server's site list or a masthead.
    const std::string quotedName = QuoteOutsideText(site.name);
    LogGatherDebug("Gathering site: ", quotedName);
    PrintAndLog(FormatText(LiteralFormatText("Gathering site [{site}]").Append(quotedName)).view());
    if (check) check(site);
    const std::optional<FileLocation> siteFolder =
        siteFolderOf ? std::optional<FileLocation>(siteFolderOf(site)) : std::nullopt;
    // Copied before the gather because SetGatheredVersion overwrites site.version, while the final
    // message still depends on the old value.
    const std::uint32_t storedVersion = site.version;
    // A forced site starts from 0, as if nothing were held, so that an unchanged version is
    // fetched again.
    const std::uint32_t startVersion = site.IsForced() ? 0 : storedVersion;
    // MakeMirrorArchive changes this variable when it brings something; left at the start version
    // it means nothing new.
    std::uint32_t gatheredVersion = startVersion;
    MakeMirrorArchive(gatheredVersion, site.name, site.url, settings,
                      siteFolder ? &*siteFolder : nullptr, archiveFolder, interruptor, startVersion,
                      &claims);
    // A forced site that holds 5 and gathers 5 differs from its start of 0 but not from the stored
    // version, so the second half is what counts it as new. A forced site that ends at 0 while 5
    // is stored still counts through the first half.
    const bool newVersion =
        gatheredVersion != storedVersion || (site.IsForced() && gatheredVersion != 0);
    if (!newVersion) {
        LogGatherDebug(" no updates since version ", storedVersion);
        PrintAndLog(FormatText(LiteralFormatText(" No updates since version {version}.")
                                   .Append(std::to_string(storedVersion)))
                        .view());
        return;
    }
    // Reached after the archive was made without an exception, so a failed site keeps its old
    // version, date and modified mark.
    site.SetGatheredVersion(gatheredVersion);
    LogGatherDebug(" update found, new version: ", gatheredVersion);
    ++count;
    PrintAndLog(FormatText(LiteralFormatText(NewVersionTemplate(site, storedVersion))
                               .Append(std::to_string(gatheredVersion)))
                    .view());
}

}  // namespace

void GatherSites(GatherSiteMap& sites, std::int32_t& count, GatherFailureList& failures,
                 const GatherSettings& settings, ProgressReceiver& progress,
                 Interruptor& interruptor, const SiteFolderChoice& siteFolderOf,
                 const FileLocation& archiveFolder, const SiteGatherCheck& check) {
    // Lives as long as the loop, so that a later site can be checked against the archive names of
    // earlier ones.
    MirrorArchiveClaims claims;
    std::size_t visited = 0;
    for (auto& [url, site] : sites) {
        if (site.HasGatherFlag()) {
            try {
                GatherOneSite(site, count, settings, interruptor, siteFolderOf, archiveFolder,
                              check, claims);
            } catch (...) {
                const std::string description = DescribeCurrentSiteFailure(site.url);
                failures.push_back(MakeGatherFailureText(site.url, description));
                if (settings.verbose == GatherVerbose::On) {
                    PrintAndLog(
                        FormatText(LiteralFormatText("Gather failed for {URL} - {exception}")
                                       .Append(QuoteOutsideText(site.url))
                                       .Append(description))
                            .view());
                }
            }
        }
        // Sites without a flag and failed sites count too, so the last report is 1.0. The division
        // is sound because the loop body runs only when the map has an entry.
        ++visited;
        progress.ReportProgress(static_cast<double>(visited) / static_cast<double>(sites.size()));
        // Stands outside the try block, so that a stop request leaves the loop instead of being
        // listed as a site's failure.
        interruptor.CheckInterrupt();
    }
}
