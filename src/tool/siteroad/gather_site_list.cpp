/*
 * Turns the holder's flagged sites into a response file in a fixed order: gather into a temporary
 * folder, print the count, pack, then raise the failures. The count decides whether anything is
 * packed, and the failure list travels beside it, so one bad site does not cost the others their
 * place in the response.
 */
#include "tool/siteroad/gather_site_list.h"

#include <string>

#include "data/directories/temporary_directory_location.h"
#include "data/directories/temporary_names.h"
#include "foundation/templates/message_template.h"
#include "history/sitelist/site_list_entries.h"
#include "history/toollog/tool_logger.h"
#include "tool/exchange/gather_failures.h"
#include "tool/exchange/response_archive.h"
#include "tool/siteroad/holder_gather.h"

namespace {

void ReportGatheredCount(std::int32_t count) {
    if (count == 0) {
        PrintAndLog("No sites gathered.");
        return;
    }
    const std::string_view countTemplate =
        count == 1 ? "Gathered {cnt} site." : "Gathered {cnt} sites.";
    PrintAndLog(FormatText(LiteralFormatText(countTemplate).Append(std::to_string(count))).view());
}

}  // namespace

void GatherSiteList(FRSiteMapHolder& holder, std::int32_t& count, const SiteFolders& folders,
                    const GatherSettings& settings, const FileLocation& responseFile,
                    EmptySiteList emptyList, ProgressReceiver& progress, Interruptor& interruptor) {
    // Declared before the temporary folder and so destroyed after it: the final 1.0 comes once the
    // archives are deleted.
    ProgressCompletionGuard completion(progress);
    count = 0;
    if (!HasSitesToGather(holder)) {
        PrintAndLog("No sites to gather.");
        if (emptyList == EmptySiteList::Stop) return;
    }
    const TemporaryDirectoryLocation archives(TemporaryRootOrDefault(settings.temporaryRoot));
    PrintAndLog("Gathering sites...");
    GatherFailureList failures;
    GatherHolderSites(holder, count, failures, settings, progress, interruptor, folders,
                      archives.GetLocation());
    ReportGatheredCount(count);
    // With a count of 0 the writer is not called, and a response file from an earlier run stays
    // untouched.
    if (count > 0) {
        WriteResponseArchive(archives.GetLocation(), responseFile, settings.temporaryRoot,
                             settings.verbose == GatherVerbose::On ? ResponseMessages::Verbose
                                                                   : ResponseMessages::Quiet);
    }
    // Must stay last: it throws when a site failed, and by then the response has been written.
    ReportGatherFailures(failures);
}
