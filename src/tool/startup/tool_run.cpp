/*
 * Takes one run of the tool from its command line to its exit code. RunFerrio copies the arguments
 * and calls Run, which opens the tool log, parses the options and deals itself with help requests
 * and refused command lines; anything else goes on to RunRoads. That starts logging and the
 * libraries, opens the history if the options need it, and calls DispatchRoad. One ToolRun passes
 * through by reference and is filled in on the way. Exceptions end in one of two catch-all
 * handlers, in RunRoads or in RunFerrio, and both report through ReportFailure.
 */
#include "tool/startup/tool_run.h"

#include <unistd.h>

#include <new>
#include <span>
#include <vector>

#include "crypto/startup/crypto_library_path.h"
#include "data/settings/deployment_encoding.h"
#include "data/textfiles/file_log_writer.h"
#include "data/textfiles/program_location.h"
#include "data/xml/validating_xml_parser.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/charset/process_encodings.h"
#include "foundation/errors/describe_exception.h"
#include "foundation/files/file_failure_words.h"
#include "foundation/files/file_io_error.h"
#include "foundation/files/file_step.h"
#include "foundation/log/log_line.h"
#include "foundation/log/log_manager.h"
#include "foundation/system/crash_report.h"
#include "foundation/templates/message_template.h"
#include "history/toollog/log_rotation.h"
#include "history/toollog/tool_log_names.h"
#include "tool/options/combination_checks.h"
#include "tool/options/command_line_parser.h"
#include "tool/options/help_texts.h"
#include "tool/options/verbose_switch.h"
#include "tool/settings/vendor_servers.h"
#include "tool/startup/history_setup.h"
#include "tool/startup/library_startup.h"
#include "tool/startup/new_machine_key_notice.h"
#include "tool/startup/road_dispatch.h"

namespace {

constexpr std::string_view kBanner = "Norlund Corvane Ferrio Tool{_crlf}{copyright}";
constexpr std::string_view kCopyright = "Copyright (C) Norlund Corvane. All rights reserved.";
// Exit code of both catch-all handlers. RunRoads can also pass on a code that DispatchRoad or
// OpenRunHistory chose.
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// Tests the channel before a line is built. DebugLogScope enables "debug" and "database" for a
// verbose run only, so callers need not check that themselves.
void WriteDebugLine(std::string_view channel, std::string_view message) {
    if (IsLogChannelEnabled(channel)) LogLine(channel) << message;
}

// The log manager's writer thread for the rest of the run; stopped last, so that every
// line of the run is written before the process ends.
class LogWriterThreadScope {
public:
    LogWriterThreadScope() { StartLogWriterThread(); }
    ~LogWriterThreadScope() { StopLogWriterThread(); }
    // A copy would stop the writer thread a second time.
    LogWriterThreadScope(const LogWriterThreadScope&) = delete;
    LogWriterThreadScope& operator=(const LogWriterThreadScope&) = delete;
};

// The categorised debug log "FerrioDebugOut.txt" in the tool folder: "critical" always,
// "debug" and "database" for a verbose run.
class DebugLogScope {
public:
    DebugLogScope(const FileLocation& toolFolder, bool verbose)
        : writer_(FileLocation(toolFolder, DebugLogFileName())) {
        // The channels are chosen before AddWriter, so the log manager never holds this writer
        // half set up.
        writer_.EnableChannel("critical");
        if (verbose) {
            writer_.EnableChannel("debug");
            writer_.EnableChannel("database");
        }
        GetLogManager().AddWriter(&writer_);
    }
    // Runs before the member writer_ is destroyed, so the manager gives up the pointer while it
    // still points to a live writer.
    ~DebugLogScope() { GetLogManager().RemoveWriter(&writer_); }
    // The manager was given the address of writer_, which a copied scope would not share.
    DebugLogScope(const DebugLogScope&) = delete;
    DebugLogScope& operator=(const DebugLogScope&) = delete;

private:
    FileLogWriter writer_;
};

// Housekeeping that must not cost the user the run: a failure in here is logged as an error and
// RunRoads carries on.
void RotateLogs(const ToolRun& run) {
    const TimeInterval now = GetCurrentSystemTime();
    try {
        // Both rotations share one try, so when this one throws, the debug logs are not rotated in
        // this run.
        RotateToolLogs(run.toolFolder, run.programName, run.options.logRetentionDays, now);
        RotateDebugLogs(run.toolFolder, run.options.debugLogRetentionDays, now);
    } catch (const FileIOError& error) {
        run.log->LogError(
            FormatText(LiteralFormatText("File I/O error occured during log rotation: "
                                         "{code} {msg}")
                           .Append(std::to_string(error.GetErrorCode()))
                           .Append(error.GetMessageText()))
                .view());
    } catch (...) {
        run.log->LogError(FormatText(LiteralFormatText("Error occured during log rotation: {msg}")
                                         .Append(DescribeCurrentException()))
                              .view());
    }
}

// The roads that read or write the history open it before the dispatch.
bool UsesHistory(const CommandLineOptions& options) {
    // The answer also decides about saving: RunRoads saves the history only if it was opened here
    // first.
    return options.Has(OptionFlag::Site) || options.Has(OptionFlag::Download) ||
           options.Has(OptionFlag::Resync) || options.Has(OptionFlag::Status);
}

// What a run that fails before it reaches its road was doing.
constexpr std::string_view kStartingInWords = "start the run";

// roadOf is the run whose road failed, null before the road was chosen.
void ReportFailureInFlight(ToolLogger& log, const ToolRun* roadOf) {
    // Written before the failure is reported, as the interactive mode does, and for a
    // fault only.
    const CrashReportOutcome crashReport =
        WriteCrashReportForCurrentException(CurrentCrashReportSite());
    try {
        // Rethrows the exception that the caller is handling, to sort it by type. This works only
        // inside an active catch block; with no exception in flight, a bare throw ends the process
        // through std::terminate.
        throw;
    } catch (const FileIOError& error) {
        // A file error gives two lines: first what the run was doing, then the bare code and
        // message.
        log.LogError(FileFailureInWords(
            error, roadOf != nullptr ? RoadInWords(*roadOf) : std::string(kStartingInWords)));
        log.LogError(FormatText(LiteralFormatText("File I/O error occured: {code} {msg}")
                                    .Append(std::to_string(error.GetErrorCode()))
                                    .Append(error.GetMessageText()))
                         .view());
    } catch (const std::bad_alloc&) {
        log.LogError("Execution Terminated.");
        log.LogError(kNotEnoughMemory);
    } catch (...) {
        log.LogError("Execution Terminated.");
        log.LogError(DescribeCurrentException());
    }
    if (const std::string notice = CrashReportNotice(crashReport); !notice.empty()) {
        log.PrintAndLog(notice);
    }
}

// Reports the failure in flight and never throws: a report that itself finds no memory
// says so in fixed words, written straight to standard error, which need none.
void ReportFailure(ToolLogger& log, const ToolRun* roadOf) noexcept {
    try {
        ReportFailureInFlight(log, roadOf);
    } catch (...) {
        // Catches whatever the report threw, not only a lack of memory. The function is noexcept,
        // so an exception leaving this block would terminate the process; the loop therefore uses
        // nothing but string views and write().
        for (const std::string_view words :
             {std::string_view("ERROR: Execution Terminated.\nERROR: "), kNotEnoughMemory,
              std::string_view("\n")}) {
            static_cast<void>(::write(STDERR_FILENO, words.data(), words.size()));
        }
    }
}

// Steps after the checks: logging, the libraries, the dispatch and the end of the run.
int RunRoads(ToolRun& run) {
    ToolLogger& log = *run.log;
    const CommandLineOptions& options = run.options;
    const bool verbose = IsVerbose();
    // Done before DebugLogScope exists, so this run's debug writer is not yet registered while the
    // old logs are rotated.
    if (log.IsOpen()) RotateLogs(run);

    // These three are destroyed in reverse order, the writer thread last. They stand outside the
    // try block, so they are still alive in its handler; if one of their constructors throws, the
    // exception goes to the handler in RunFerrio instead.
    const LogWriterThreadScope writerThread;
    const XMLPlatformSession xmlPlatform;
    const DebugLogScope debugLog(run.toolFolder, verbose);
    WriteDebugLine("critical", "(critical log messages enabled)");
    AnnounceNewMachineKeys(options.debug ? DebugEcho::On : DebugEcho::Off);
    if (verbose) {
        WriteDebugLine("debug", "(debug log messages enabled)");
        WriteDebugLine("database", "(database log messages enabled)");
    }
    try {
        const bool fips = options.Has(OptionFlag::Fips);
        if (fips) {
            WriteDebugLine("debug", "FIPS mode");
            verbose ? log.PrintAndLog("FIPS mode") : log.LogToFile("FIPS mode");
        }
        // Inside the try block, like everything after it, so a failure here is already reported
        // with the run's road and answered with kFailed.
        StartCryptoLibraries(fips ? CryptoMode::FIPS : CryptoMode::Normal);
        WriteDebugLine("debug", "OpenSSL initialized.");

        run.historyFile = FileLocation(run.toolFolder, kHistoryFileName);
        run.requestFile = FileLocation(run.toolFolder, kRequestFileName);
        run.responseFile = FileLocation(run.toolFolder, kResponseFileName);
        // Done before the Instance() call below, so a configured address is in place before this
        // run uses the holder. Without an address nothing is configured.
        if (const std::optional<std::string> support = ReadSupportSiteAddress()) {
            FRSiteMapHolder::ConfigureSupportSite(*support);
        }
        FRSiteMapHolder& holder = FRSiteMapHolder::Instance();
        FRGlobal global(log);
        const bool historyOpened = UsesHistory(options);
        if (historyOpened) {
            // Lives for this block only, so the step covers OpenRunHistory and nothing of the
            // dispatch.
            const FileStep step("open the history " + run.historyFile.GetText());
            // A value is the exit code of a run that must stop here, with no dispatch, save or
            // usage hint. An empty optional means carry on.
            if (const std::optional<int> failed = OpenRunHistory(run, global, holder)) {
                return *failed;
            }
        }

        ThreadInterruptor interruptor;
        ProgressReceiver progress;
        const int result = DispatchRoad(run, progress, interruptor);
        // An interactive road's result is final: the save, the success line and the usage hint
        // below are all passed over.
        if (IsInteractiveRoad(options)) return result;
        // A road that found its input missing still saves what changed.
        if (historyOpened && !IsStatusRoad(options) && holder.IsModified()) {
            // Saved before success is announced, so a save that throws ends in the handler with
            // kFailed and no success line. A road that answers 2 after changing the holder is
            // saved too, and still returns 2.
            SaveRunHistory(run, holder);
        }
        if (result == 0) {
            log.PrintAndLog("Operation successfully completed.");
            return 0;
        }
        PrintUsageHint(run.programName, log);
        return result;
    } catch (...) {
        // Reported while the debug log still takes the "critical" lines.
        ReportFailure(log, &run);
        return kFailed;
    }
}

int Run(std::span<const std::string> arguments, ToolRun& run) {
    ToolLogger& log = *run.log;
    SetProcessEncodings(GetDeploymentEncodingName());
    run.toolFolder = GetProgramDirectory();
    // Needs the tool folder found just above, and comes before the banner and the parser, which
    // both write to this log.
    log.Open(run.toolFolder, run.programName);
    log.PrintAndLog(FormatText(LiteralFormatText(kBanner).Append(kCopyright)).view());

    run.options = ParseCommandLine(arguments, run.toolFolder, log);
    const CommandLineOptions& options = run.options;
    // Tested before options.ok, so a command line with the help flag set exits with 0 even if ok
    // is false.
    if (options.Has(OptionFlag::Help)) {
        PrintHelp(run.programName, log);
        log.LogToFile("Help Option.");
        return 0;
    }
    if (options.Has(OptionFlag::HelpFilter)) {
        PrintFilterHelp(log);
        return 0;
    }
    if (!options.ok) {
        PrintUsageHint(run.programName, log);
        return kUsageError;
    }
    // Reached only with options that parsed. A refusal ends the run before logs are rotated or
    // libraries started, and the refusal itself says whether the usage hint follows its message.
    if (const std::optional<OptionRefusal> refusal =
            FindRefusedCombination(options, run.toolFolder, ToolLogStateOf(log), log)) {
        log.LogError(refusal->message);
        if (refusal->hint == UsageHint::Follows) PrintUsageHint(run.programName, log);
        return kUsageError;
    }
    return RunRoads(run);
}

}  // namespace

int RunFerrio(int argc, const char* const* argv) {
    ToolRun run;
    // Set before the try block, because the handler below dereferences run.log.
    run.log = &ToolLogger::Instance();
    try {
        // A caller may pass no program name at all; the fixed name then stands in for it in the
        // log and the hints.
        run.programName = argc > 0 && argv[0] != nullptr ? argv[0] : "Ferrio";
        // Skips the program name. With argc 3 the range runs from argv + 1 to argv + 3, two
        // arguments; with argc 0 both ends are argv and the list is empty.
        const std::vector<std::string> arguments(argv + std::min(argc, 1),
                                                 argv + std::max(argc, 0));
        return Run(arguments, run);
    } catch (...) {
        // A failure of the start-up itself, outside the dispatch's handler.
        ReportFailure(*run.log, nullptr);
        return kFailed;
    }
}
