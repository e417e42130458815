/*
 * Runs the tool's work for one site list, from reading the list to writing reports or downloading
 * files. RunSiteListRoad sets the order: the list and the stored history go into the shared
 * FRSiteMapHolder, flagged sites are gathered and parsed into it, and the list writers then read
 * from it. The number of gathered sites travels alongside and decides whether there is anything to
 * parse or to save. Two check options end the run early, and a gather with failures ends it by
 * exception.
 */
#include "tool/startup/site_list_road.h"

#include <optional>

#include "data/directories/directory_operations.h"
#include "data/directories/temporary_directory_location.h"
#include "data/directories/temporary_names.h"
#include "foundation/files/file_step.h"
#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "history/filelists/file_list_writing.h"
#include "history/reports/filter_value_report.h"
#include "history/sitelist/site_list_file.h"
#include "history/sites/fr_site_map_holder.h"
#include "tool/downloadops/check_operations.h"
#include "tool/exchange/gather_failures.h"
#include "tool/options/verbose_switch.h"
#include "tool/siteroad/gather_site_list.h"
#include "tool/siteroad/parse_gathered_sites.h"
#include "tool/startup/cache_roads.h"
#include "tool/startup/history_setup.h"
#include "tool/startup/network_settings.h"
#include "tool/startup/run_gather_settings.h"
#include "tool/startup/start_folder_path.h"

namespace {

// The gathered sites stay here for inspection after a -debug run.
constexpr std::string_view kDebugFolderName = "debugDownload";
constexpr std::string_view kDebugSitesFolderName = "sites";

Verbosity AsVerbosity(bool flag) { return flag ? Verbosity::Verbose : Verbosity::Quiet; }

// Appends the value as the argument for the template's single placeholder, so "File list written
// to {filename}." with out.txt becomes "File list written to out.txt." The result is copied into a
// string because the formatted object is a temporary that ends with the statement.
std::string Formatted(std::string_view messageTemplate, std::string_view value) {
    return std::string(FormatText(LiteralFormatText(messageTemplate).Append(value)).view());
}

FileLocation MakeDebugSiteFolderRoot(const FileLocation& toolFolder) {
    const FileLocation root(FileLocation(toolFolder, kDebugFolderName), kDebugSitesFolderName);
    // Clears what an earlier -debug run left, so the folder holds files of the current run only.
    // Just the inner sites folder goes; anything beside it in the debug folder stays.
    DeleteTreeIfExists(root);
    CreateDirectoryTree(root);
    return root;
}

// Gathers the flagged sites and parses the ones that gave a new version; answers their
// count. When some sites failed, those that the response carries are still parsed and
// recorded before the failures end the run, so that the next run gathers only the failed
// ones again.
std::int32_t GatherAndParse(const ToolRun& run, FRSiteMapHolder& holder,
                            const NetworkSettings& network, ProgressReceiver& progress,
                            Interruptor& interruptor) {
    const CommandLineOptions& options = run.options;
    const bool debug = options.debug;
    // Declared at function level so that the folder object outlives both the gather and the parse,
    // including the parse in the failure path. It stays empty in a debug run.
    std::optional<TemporaryDirectoryLocation> temporary;
    if (!debug) {
        temporary.emplace(TemporaryRootOrDefault(options.temporaryFolder));
    }
    // The optional is dereferenced only when debug is off, the same condition that filled it
    // above.
    const FileLocation siteFolderRoot =
        debug ? MakeDebugSiteFolderRoot(run.toolFolder) : temporary->GetLocation();
    // One choice of folders, so that the parse reads where the gather wrote.
    const SiteFolders folders(siteFolderRoot, holder.GetSites());
    // Passed to GatherSiteList as an argument rather than taken from a return value, so it can
    // still be read in the handler after a throw.
    std::int32_t count = 0;
    // Shared by the normal and the failure path, so both parse with the same folders and options.
    const auto parse = [&] {
        ParseGatheredSites(
            holder, FRUrlMapManager::Instance(), folders, progress, interruptor,
            options.Has(OptionFlag::ReplaceUrl) ? UrlReplacement::Replace : UrlReplacement::Keep,
            AsVerbosity(IsVerbose()), AsVerbosity(debug));
    };
    try {
        GatherSiteList(
            holder, count, folders, MakeGatherSettings(run, network), run.responseFile,
            options.Has(OptionFlag::AllowEmptySite) ? EmptySiteList::Gather : EmptySiteList::Stop,
            progress, interruptor);
    } catch (const GatherRequestCompletedWithFailures&) {
        if (count > 0) {
            // Parsing has to come before the save, or the history would be written without the new
            // results.
            parse();
            SaveRunHistory(run, holder);
        }
        // Rethrows the same exception, so the caller goes on to neither the lists nor the
        // download.
        throw;
    }
    if (count > 0) parse();
    return count;
}

void WriteFilterValueList(const ToolRun& run, const FRSiteMapHolder& holder) {
    if (run.options.debug && IsLogChannelEnabled("debug")) {
        LogLine("debug") << "Creating list of filter values...";
    }
    const FileLocation file = FromStartFolder(run.options.filterListFile);
    const FileStep step("write the list of filter values " + file.GetText());
    PrintFilterValues(holder, file);
    run.log->PrintAndLog(
        Formatted("List of filter values is written to {filename}.", file.GetText()));
}

void WriteManualFileList(const ToolRun& run, const FRSiteMapHolder& holder) {
    const FileLocation file = FromStartFolder(run.options.manualListFile);
    const FileStep step("write the list of files to download by hand " + file.GetText());
    if (!WriteManualList(holder, FRUrlMapManager::Instance(), file)) {
        run.log->PrintAndLog(
            "No files manual download is required are found. No file list created.");
        return;
    }
    run.log->PrintAndLog(Formatted(
        "List of files manual download is required is written to {filename}.", file.GetText()));
}

void WriteDownloadFileList(const ToolRun& run, const FRSiteMapHolder& holder) {
    const FileLocation file = FromStartFolder(run.options.fileList);
    const FileStep step("write the file list " + file.GetText());
    if (!WriteFileList(holder, FRUrlMapManager::Instance(), file)) {
        run.log->PrintAndLog("Nothing to write. No file list created.");
        return;
    }
    run.log->PrintAndLog(Formatted("File list written to {filename}.", file.GetText()));
}

void SaveBeforeDownload(const ToolRun& run, FRSiteMapHolder& holder) {
    run.log->PrintAndLog(
        "Saving history before starting download. Do not terminate until save completes.");
    holder.SaveToDB(HistorySave::WithContents, AsVerbosity(run.options.debug));
    run.log->PrintAndLog("Save Completed.");
}

}  // namespace

int RunSiteListRoad(const ToolRun& run, const FileLocation& siteList, ProgressReceiver& progress,
                    Interruptor& interruptor) {
    const CommandLineOptions& options = run.options;
    FRSiteMapHolder& holder = FRSiteMapHolder::Instance();
    // Hands over the address of the filter inside the caller's run, not of a local copy.
    holder.SetFilter(&options.filter);
    {
        const FileStep step("read the site list " + siteList.GetText());
        ReadSiteList(holder, siteList);
    }
    if (IsVerbose()) {
        run.log->PrintAndLog(Formatted("Site list loaded from {filename}.", siteList.GetText()));
    }
    holder.LoadFromDB(HistoryLoad::Contents,
                      IsVerbose() ? LoadAnnouncement::On : LoadAnnouncement::Off,
                      AsVerbosity(options.debug), ContentSites::All);
    // Each check returns before any network settings are made. With both options set, only this
    // first one runs.
    if (options.Has(OptionFlag::CheckMendule)) {
        RunCheckMendule(run.toolFolder, options.cacheFolder, holder, FRUrlMapManager::Instance(),
                        *run.log);
        return 0;
    }
    if (options.Has(OptionFlag::CheckManual)) {
        RunCheckManual(run.toolFolder, options.cacheFolder, holder, FRUrlMapManager::Instance(),
                       *run.log);
        return 0;
    }

    // Needed even when gathering is skipped, because the download below uses the same settings.
    const NetworkSettings network = MakeNetworkSettings(options, run.toolFolder, *run.log);
    // Stays 0 under -nogather, so a download then starts without saving the history first.
    std::int32_t count = 0;
    if (options.Has(OptionFlag::NoGather)) {
        run.log->PrintAndLog("Gathering skipped per -nogather option.");
    } else {
        count = GatherAndParse(run, holder, network, progress, interruptor);
    }
    if (options.Has(OptionFlag::CreateManualList)) WriteManualFileList(run, holder);
    if (options.Has(OptionFlag::CreateFilterList)) WriteFilterValueList(run, holder);
    // The file list takes precedence: with both options set, the list is written and nothing is
    // downloaded. The two lists above are independent of this choice.
    if (options.Has(OptionFlag::CreateFileList)) {
        WriteDownloadFileList(run, holder);
    } else if (options.Has(OptionFlag::Download)) {
        // With 3 gathered sites the history is saved before the download, so a broken download
        // doesn't cost the parsed results; with 0 there is nothing new to keep.
        if (count > 0) SaveBeforeDownload(run, holder);
        DownloadSiteListFiles(run, network);
    }
    return 0;
}
