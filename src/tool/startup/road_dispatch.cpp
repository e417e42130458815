/*
 * Picks the one road that a run's options ask for, clears leftovers of earlier runs and runs the
 * road. DispatchRoad tests the options in a fixed order, so the first match wins when several are
 * given; RoadInWords repeats that order to name the road in failure messages, and the two must
 * change together. The roads look at their inputs and outputs before the work that depends on
 * them, return an exit code and let exceptions pass to the caller.
 */
#include "tool/startup/road_dispatch.h"

#include <algorithm>
#include <vector>

#include "data/directories/leftover_removal.h"
#include "data/directories/temporary_names.h"
#include "foundation/errors/failure_context.h"
#include "foundation/files/file_failure_words.h"
#include "foundation/files/file_step.h"
#include "foundation/system/crash_report.h"
#include "foundation/templates/message_template.h"
#include "tool/exchange/exchange_request.h"
#include "tool/folders/entry_checks.h"
#include "tool/folders/new_file_check.h"
#include "tool/folders/option_folders.h"
#include "tool/interactive/compatibility_mode.h"
#include "tool/interactive/terminal_front_end.h"
#include "tool/options/help_texts.h"
#include "tool/options/verbose_switch.h"
#include "tool/progress/interrupt_key.h"
#include "tool/serverroads/create_request.h"
#include "tool/serverroads/import_response.h"
#include "tool/startup/cache_roads.h"
#include "tool/startup/machine_key_check.h"
#include "tool/startup/network_settings.h"
#include "tool/startup/request_folder.h"
#include "tool/startup/run_gather_settings.h"
#include "tool/startup/site_list_creation.h"
#include "tool/startup/site_list_road.h"
#include "tool/startup/start_folder_path.h"

namespace {

// The result of a road whose input is missing.
constexpr int kInputMissing = 2;
// The interactive mode's result for a failure.
constexpr int kInteractiveFailed = 1;

int ImportRoad(const ToolRun& run, ProgressReceiver& progress, ThreadInterruptor& interruptor) {
    if (!FileExists(run.responseFile)) {
        // The specific reason is logged only when there is one; the general hint below follows in
        // either case.
        if (const std::string why = WhyNoFileStandsAt(run.responseFile.GetText()); !why.empty()) {
            run.log->LogError("Could not import the response " + run.responseFile.GetText() + ": " +
                              why + ".");
        }
        run.log->LogError(
            "-run specified but FerrioResponse does not exist. If you want to create "
            "FerrioRequest, specify -remotedir.");
        return kInputMissing;
    }
    // Comes after the test for the file, so a missing response answers 2 whatever the state of the
    // key.
    CheckMachineKeyForClearPassword();
    if (IsVerbose()) run.log->PrintAndLog("Processing Ferrio response...");
    // Ctrl-C asks the import to stop where it leaves the response to import again, and
    // to say so (ImportCancelled).
    const ScopedInterruptKey key(interruptor);
    ImportResponse(run.responseFile, run.options.temporaryFolder, progress, interruptor);
    return 0;
}

// The same command line serves two runs: while the list file is missing it is created for the user
// to flag, and once it exists its sites are processed.
int SiteListRoad(const ToolRun& run, ProgressReceiver& progress, Interruptor& interruptor) {
    const FileLocation siteList = FromStartFolder(run.options.siteListFile);
    if (!FileExists(siteList)) {
        // A list that could not be written is found before the history takes the sites.
        {
            // The block ends this step before CreateSiteList starts, which sets its own step when
            // it comes to write the list.
            const FileStep step(SiteListStepInWords(siteList));
            CheckFileCanBeWritten(siteList);
        }
        return CreateSiteList(run, siteList);
    }
    return RunSiteListRoad(run, siteList, progress, interruptor);
}

FileLocation RemoteFolder(const ToolRun& run) {
    const std::string& value = run.options.remoteFolder;
    // Without a value the request goes below the tool's own folder. RoadInWords asks here too, so
    // a failure message names the folder that the road uses.
    return value.empty() ? run.toolFolder : FromStartFolder(value);
}

int CreateRequestRoad(const ToolRun& run, ProgressReceiver& progress,
                      ThreadInterruptor& interruptor) {
    const FileLocation remote = RemoteFolder(run);
    // Checked before MakeRequestFolder, so that a failure here leaves no new folder behind.
    CheckMachineKeyForClearPassword();
    const MadeRequestFolder request = MakeRequestFolder(remote);
    try {
        // The program is copied there, and a copy killed on its way stays as a leftover.
        RemoveLeftoversOfEarlierRuns(request.folder);
        CreateRequest(request.folder, progress, interruptor);
    } catch (...) {
        // Cannot throw, so the failure that led here is the one passed on. Folders that existed
        // before the run are not in the list and stay even when empty.
        RemoveEmptyMadeFolders(request);
        throw;
    }
    return 0;
}

// Without a terminal the interactive mode would run its step unattended; it names the
// option that runs the step instead, before anything changes.
int RefuseInteractiveRoadWithoutTerminal(const ToolRun& run) {
    // Names the step that InteractiveRoad would have chosen, as both ask ChooseInteractiveStep
    // with the same two files.
    run.log->LogError(
        InteractiveStepWithoutTerminal(ChooseInteractiveStep(run.requestFile, run.responseFile)));
    return kInteractiveFailed;
}

int InteractiveRoad(const ToolRun& run) {
    // The exchange step goes without the machine key check, as ExchangeRoad does; the import and
    // create steps need it, as on their own roads.
    if (ChooseInteractiveStep(run.requestFile, run.responseFile) !=
        InteractiveStep::ExchangeRequest) {
        CheckMachineKeyForClearPassword();
    }
    // Must stay in this scope until RunCompatibilityGUI returns: the interactive run holds a
    // pointer to its proxy, and the exchange callback holds a reference to the whole object.
    const NetworkSettings network = MakeNetworkSettings(run.options, run.toolFolder, *run.log);
    run.log->PrintAndLog("Launching compatibility GUI...");
    InteractiveRun interactive;
    interactive.toolFolder = run.toolFolder;
    interactive.requestFile = run.requestFile;
    interactive.responseFile = run.responseFile;
    interactive.log = run.log;
    interactive.proxy = &network.proxy;
    interactive.httpsMode = network.https.mode;
    interactive.crashReports = CurrentCrashReportSite();
    const auto timeout = static_cast<std::uint32_t>(run.options.timeoutSeconds);
    // The proxy is the one passed to the callback, not necessarily network.proxy, while the HTTPS
    // settings and the timeout are fixed for the whole interactive run.
    interactive.exchange = [&network, timeout](const FileLocation& request, const ProxyInfo& proxy,
                                               ProgressReceiver& progress,
                                               Interruptor& interruptor) {
        ExchangeRequestWorker(request, progress, interruptor, proxy, network.https, timeout);
    };
    return RunCompatibilityGUI(interactive, &TerminalFrontEnd::SetUpOnStandardStreams);
}

int ExchangeRoad(const ToolRun& run, ProgressReceiver& progress, Interruptor& interruptor) {
    if (!FileExists(run.requestFile)) {
        PrintCannotDetermine(run.programName, *run.log);
        return kInputMissing;
    }
    // Done before the network settings are made and the exchange starts, so that a response file
    // that cannot be written does not cost a whole gather.
    CheckResponseCanBeWritten(run.responseFile);
    const NetworkSettings network = MakeNetworkSettings(run.options, run.toolFolder, *run.log);
    // The gather settings borrow the proxy of the local network settings, which therefore have to
    // live until this call returns.
    ExchangeRequest(run.requestFile, run.responseFile, MakeGatherSettings(run, network), progress,
                    interruptor);
    return 0;
}

// Before a road starts: what killed runs left where this one works (working folders in
// the temporary folders, a partial response beside the tool). A folder named twice, as
// `-temp` naming the system's temporary folder, is scanned once.
void RemoveLeftoversWhereTheRunWorks(const ToolRun& run) {
    std::vector<FileLocation> folders{GetTempDirectory()};
    if (run.options.temporaryFolder) folders.push_back(*run.options.temporaryFolder);
    folders.push_back(run.toolFolder);
    // Each folder is compared with those before it. With /tmp as the system's folder, -temp /tmp
    // and the tool in /opt/ferrio, the list is /tmp, /tmp, /opt/ferrio: the second entry matches
    // the first and is skipped, which leaves two scans. The first entry has nothing before it and
    // is always scanned.
    for (auto folder = folders.begin(); folder != folders.end(); ++folder) {
        const bool scanned = std::any_of(folders.begin(), folder, [&](const FileLocation& earlier) {
            return IsSameFolder(earlier, *folder);
        });
        if (scanned) continue;
        // Made anew for each folder, so that a failure names the folder being cleaned and not the
        // road.
        const FileStep step("remove what earlier runs left in " + folder->GetText());
        RemoveLeftoversOfEarlierRuns(*folder);
    }
}

std::string CacheFolderInWords(const ToolRun& run) {
    // An empty option stands for "cache". The view refers to a literal or to the string in the
    // run's options, and both outlive this function.
    const std::string_view value =
        run.options.cacheFolder.empty() ? std::string_view("cache") : run.options.cacheFolder;
    std::string words = "the cache folder ";
    try {
        words += ResolveFolderOption(run.toolFolder, "-cache", value).GetText();
    } catch (const FailureInContext&) {
        // These words go into failure messages, so an option that cannot be resolved is quoted as
        // given instead of raising a second failure. The throw comes before anything is appended,
        // so the prefix is still intact.
        words += value;
    }
    return words;
}

}  // namespace

// The tests follow the order of DispatchRoad: with -site and -download together the words speak of
// the site list, because that road runs.
std::string RoadInWords(const ToolRun& run) {
    const CommandLineOptions& options = run.options;
    std::string words;
    if (options.Has(OptionFlag::Run)) {
        return CarryStepInWords(InteractiveStep::ImportResponse, run.requestFile, run.responseFile,
                                run.toolFolder);
    }
    if (options.Has(OptionFlag::Site)) {
        words = "gather the sites of the site list ";
        words += FromStartFolder(options.siteListFile).GetText();
        return words;
    }
    if (options.Has(OptionFlag::Download)) {
        words = "download the files of the file list ";
        words += FromStartFolder(options.fileList).GetText();
        words += " into ";
        words += CacheFolderInWords(run);
        return words;
    }
    if (options.Has(OptionFlag::RemoteDir)) {
        // Names the request's own folder inside the remote folder, the same path that
        // MakeRequestFolder builds.
        return CarryStepInWords(InteractiveStep::CreateRequest, run.requestFile, run.responseFile,
                                FileLocation(RemoteFolder(run), kRequestFolderName));
    }
    if (options.Has(OptionFlag::Resync)) return "check " + CacheFolderInWords(run);
    if (options.Has(OptionFlag::Status)) return "report what the history holds";
    // With none of the options above, -cligather alone separates the two cases left: without it
    // the step depends on the files present, with it the step is the exchange.
    const InteractiveStep step = IsInteractiveRoad(options)
                                     ? ChooseInteractiveStep(run.requestFile, run.responseFile)
                                     : InteractiveStep::ExchangeRequest;
    return CarryStepInWords(step, run.requestFile, run.responseFile, run.toolFolder);
}

bool IsInteractiveRoad(const CommandLineOptions& options) {
    // Has to list every option that DispatchRoad tests, and -cligather; a new road left out here
    // would also be taken for the interactive mode and refused without a terminal.
    for (const OptionFlag road :
         {OptionFlag::Run, OptionFlag::Site, OptionFlag::Download, OptionFlag::RemoteDir,
          OptionFlag::Resync, OptionFlag::Status, OptionFlag::CliGather}) {
        if (options.Has(road)) return false;
    }
    return true;
}

bool IsStatusRoad(const CommandLineOptions& options) {
    // Only roads tested before -status count against it. -cligather is left out because
    // DispatchRoad reaches the exchange last: -status -cligather reports the status.
    for (const OptionFlag road : {OptionFlag::Run, OptionFlag::Site, OptionFlag::Download,
                                  OptionFlag::RemoteDir, OptionFlag::Resync}) {
        if (options.Has(road)) return false;
    }
    return options.Has(OptionFlag::Status);
}

int DispatchRoad(const ToolRun& run, ProgressReceiver& progress, ThreadInterruptor& interruptor) {
    const CommandLineOptions& options = run.options;
    // Comes before the removal of leftovers, so a refused run changes no folder.
    if (IsInteractiveRoad(options) && !TerminalFrontEnd::StandardInputIsTerminal()) {
        return RefuseInteractiveRoadWithoutTerminal(run);
    }
    RemoveLeftoversWhereTheRunWorks(run);
    if (options.Has(OptionFlag::Run)) return ImportRoad(run, progress, interruptor);
    if (options.Has(OptionFlag::Site)) return SiteListRoad(run, progress, interruptor);
    if (options.Has(OptionFlag::Download)) return FileListDownloadRoad(run);
    if (options.Has(OptionFlag::RemoteDir)) return CreateRequestRoad(run, progress, interruptor);
    if (options.Has(OptionFlag::Resync)) return ResyncRoad(run);
    if (options.Has(OptionFlag::Status)) return StatusRoad(run);
    if (IsInteractiveRoad(options)) return InteractiveRoad(run);
    // Only -cligather leads here, as every other road option has returned above and having none
    // means the interactive mode.
    return ExchangeRoad(run, progress, interruptor);
}
