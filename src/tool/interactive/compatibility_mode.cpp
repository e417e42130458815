/*
 * Picks one of three steps from the files beside the tool, runs it behind a front end and turns
 * its outcome into log lines, a message box and an exit code. RunCompatibilityGUI makes the front
 * end and hands it to RunCompatibilityGUIWith, which calls ChooseAndRunGUIOperation, and that
 * calls the function for the chosen step. These functions start the work through
 * RunOperationInDialog and report failures by throwing; the handlers in RunCompatibilityGUIWith
 * turn them into messages. The exception classes that the handlers tell apart must be made
 * transportable before the operation starts, because the work runs on another thread.
 */
#include "tool/interactive/compatibility_mode.h"

#include "data/files/file_attributes.h"
#include "data/settings/deployment_encoding.h"
#include "data/settings/parent_relay_configuration.h"
#include "foundation/charset/process_encodings.h"
#include "foundation/errors/describe_exception.h"
#include "foundation/files/file_failure_words.h"
#include "foundation/files/file_io_error.h"
#include "foundation/files/file_step.h"
#include "foundation/log/log_line.h"
#include "foundation/platform/windows_error_codes.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/ascii_case.h"
#include "foundation/threads/caught_exception.h"
#include "tool/exchange/gather_failures.h"
#include "tool/folders/entry_checks.h"
#include "tool/folders/new_file_check.h"
#include "tool/interactive/gui_proxy.h"
#include "tool/serverroads/create_request.h"
#include "tool/serverroads/import_response.h"
#include "tool/settings/server_folders.h"

namespace {

constexpr std::string_view kIntroduction =
    "This tool lets the Norlund Corvane Server gather new content while it is not connected "
    "to the internet.\n\n"
    "In the next dialog, choose a place to save a request file and a copy of the tool "
    "(probably on a portable USB device).\n\n"
    "Take the output files to a computer that has access to the internet and run the tool to "
    "exchange the ferrio request file for an ferrio response file.\n\n"
    "Then take the response and the tool back to this computer and run the tool to import "
    "the response.\n\n"
    "In the future, new ferrio request files can be created by running the tool from the "
    "portable USB device.";
constexpr std::string_view kFolderPrompt =
    "Please choose a folder to save an ferrio request file and the ferrio tool.";
// Shared by InteractiveStepWithoutTerminal and the folder prompt's failure, so both name the same
// option for creating a request.
constexpr std::string_view kCreateRequestOption =
    "-remotedir FOLDER to create the request in FOLDER/ferrio";
// A template, not finished text: RunCompatibilityGUIWith puts kCreateRequestOption in place of
// {option}.
constexpr std::string_view kFolderPromptNeedsTerminal =
    "The interactive mode needs a terminal to ask where the ferrio request file goes. "
    "Without a terminal, run the tool with {option}.";

// The result of every failure: on a terminal a script, not the user, may read the
// outcome, and only the exit code tells it.
constexpr int kFailed = 1;

// Any valid attributes count, a folder's too, so a folder with the response's name still leads to
// the import step, where ImportResponseInGUI turns it down.
[[nodiscard]] bool Exists(const FileLocation& location) {
    return GetFileAttributesOf(location) != kInvalidFileAttributes;
}

// The message box's icon and the log's "ERROR: " already say that it is an error.
void ShowError(FrontEnd& frontEnd, ToolLogger& log, std::string_view message) {
    // Logged before the box is shown, so the log has the error even if ShowMessage throws.
    log.LogError(message);
    frontEnd.ShowMessage(message, MessageIcon::Error);
}

// Only inside a handler: the failure's text, after the words of a file failure (what
// the step was doing, where, and why) on a line of their own.
void ShowFailure(FrontEnd& frontEnd, ToolLogger& log, std::string_view stepInWords) {
    // Taken first, while the failure is still the current exception; both ways out below use this
    // text.
    const std::string message = DescribeCurrentException();
    try {
        // Throws the current exception again to learn its class. With no exception being handled
        // this would end the program, hence the rule above.
        throw;
    } catch (const FileIOError& failure) {
        const std::string words = FileFailureInWords(failure, stepInWords);
        // The log gets two entries, the words and then the failure's text, while the box gets both
        // as one text joined by a line break.
        log.LogError(words);
        log.LogError(message);
        frontEnd.ShowMessage(words + "\n" + message, MessageIcon::Error);
        return;
    } catch (...) {
    }
    ShowError(frontEnd, log, message);
}

// RunWithProgress throws the operation's exception again, so the success text is logged and shown
// after a normal return and skipped after a failure or a cancel.
void RunOperationInDialog(FrontEnd& frontEnd, ToolLogger& log, std::string_view status,
                          ProgressKind kind, const ProgressOperation& operation,
                          std::string_view success) {
    frontEnd.RunWithProgress(status, kind, operation);
    log.PrintAndLog(success);
    frontEnd.ShowMessage(success, MessageIcon::None);
}

void CreateRequestInGUI(FrontEnd& frontEnd, const InteractiveRun& run) {
    FileLocation folder = run.toolFolder;
    // Read before any dialog: when the setting is missing, the user gets that error and is not
    // asked for a folder first.
    const FileLocation serverFolder = GetServerFolder();
    // Run from the server's own folder, the tool asks where the request is to go.
    if (EqualIgnoringCase(run.toolFolder.GetText(), serverFolder.GetText())) {
        frontEnd.ShowMessage(kIntroduction, MessageIcon::None);
        // A cancelled prompt leaves this function as an exception, so no request is started and
        // the folder keeps no half-made choice.
        folder = frontEnd.BrowseForFolder(kFolderPrompt);
    }
    RunOperationInDialog(
        frontEnd, *run.log, "Creating ferrio request...", ProgressKind::Marquee,
        [&run, &folder](ProgressReceiver& progress, Interruptor& interruptor) {
            // Names the folder the user chose. The words made in RunCompatibilityGUIWith name the
            // tool's folder, since they are put together before the prompt.
            const FileStep step(CarryStepInWords(InteractiveStep::CreateRequest, run.requestFile,
                                                 run.responseFile, folder));
            CreateRequest(folder, progress, interruptor);
        },
        "An ferrio request file was successfully created.");
}

void ExchangeRequestInGUI(FrontEnd& frontEnd, const InteractiveRun& run) {
    // Comes before the proxy is chosen and the worker started, so an unwritable response is told
    // at once and not after the gathering.
    CheckResponseCanBeWritten(run.responseFile);
    ServerProxyInfo proxy;
    // Fills proxy on this thread; the worker then reads it by reference. The proxy must be settled
    // here because the log line below and the exchange use the same one.
    ChooseGUIProxy(*run.proxy, ParentRelayConfiguration(), ReadProxyDiscoveryAddress(),
                   run.httpsMode, proxy);
    // An empty host means that no proxy was chosen, and then nothing is printed. Host "relay" with
    // port 8080 gives "Proxy relay:8080".
    if (!proxy.GetProxyHost().empty()) {
        run.log->PrintAndLog(FormatText(LiteralFormatText("Proxy {server}:{port}")
                                            .Append(proxy.GetProxyHost())
                                            .Append(std::to_string(proxy.GetProxyPort())))
                                 .view());
    }
    RunOperationInDialog(
        frontEnd, *run.log, "Processing ferrio request...", ProgressKind::Fraction,
        [&run, &proxy](ProgressReceiver& progress, Interruptor& interruptor) {
            run.exchange(run.requestFile, proxy, progress, interruptor);
        },
        "The ferrio request file was successfully exchanged for an ferrio response file.");
}

void ImportResponseInGUI(FrontEnd& frontEnd, const InteractiveRun& run) {
    // A folder of the response's name is told as such before the server is reached.
    if (FolderExists(run.responseFile)) {
        // A named local, so that it is still in scope when the next line throws.
        const FileStep step("read the response " + run.responseFile.GetText());
        // Windows answers with this code when a folder is opened as a file, so the user sees the
        // same reason as for such an open.
        ThrowFileIOError(run.responseFile, ERROR_ACCESS_DENIED);
    }
    RunOperationInDialog(
        frontEnd, *run.log, "Importing ferrio response...", ProgressKind::Marquee,
        [&run](ProgressReceiver& progress, Interruptor& interruptor) {
            ImportResponse(run.responseFile, std::nullopt, progress, interruptor);
        },
        "The ferrio response file was successfully imported.");
}

}  // namespace

InteractiveStep ChooseInteractiveStep(const FileLocation& requestFile,
                                      const FileLocation& responseFile) {
    // The order is the rule: with both files present the request is exchanged and the response
    // beside it is not imported. A response is imported once the request is gone.
    if (Exists(requestFile)) return InteractiveStep::ExchangeRequest;
    if (Exists(responseFile)) return InteractiveStep::ImportResponse;
    return InteractiveStep::CreateRequest;
}

std::string InteractiveStepWithoutTerminal(InteractiveStep step) {
    // The view points at string literals or a constant, so it stays valid after the switch. An
    // enumerator added without a case would leave it empty and the sentence would end in "with .".
    std::string_view option;
    switch (step) {
        case InteractiveStep::ExchangeRequest:
            option = "-cligather to exchange FerrioRequest.xml for FerrioResponse";
            break;
        case InteractiveStep::ImportResponse:
            option = "-run to import FerrioResponse into the server's inbox";
            break;
        case InteractiveStep::CreateRequest:
            option = kCreateRequestOption;
            break;
    }
    return std::string(FormatText(LiteralFormatText("The interactive mode needs a terminal. "
                                                    "Without a terminal, run the tool with "
                                                    "{option}.")
                                      .Append(option))
                           .view());
}

void CheckResponseCanBeWritten(const FileLocation& responseFile) {
    // Must be a named object: a temporary would be gone before the check runs, and a failure would
    // lack these words.
    const FileStep step("write the response " + responseFile.GetText());
    CheckFileCanBeWritten(responseFile);
}

// Uses the arguments its step needs: both files for the exchange, the response for the import, the
// folder for a new request. For a request /usb/FerrioRequest.xml the text is "exchange the request
// /usb/FerrioRequest.xml for the response /usb/FerrioResponse".
std::string CarryStepInWords(InteractiveStep step, const FileLocation& requestFile,
                             const FileLocation& responseFile, const FileLocation& requestFolder) {
    std::string words;
    switch (step) {
        case InteractiveStep::ExchangeRequest:
            words = "exchange the request ";
            words += requestFile.GetText();
            words += " for the response ";
            words += responseFile.GetText();
            break;
        case InteractiveStep::ImportResponse:
            words = "import the response ";
            words += responseFile.GetText();
            break;
        case InteractiveStep::CreateRequest:
            words = "write the request and a copy of the tool to ";
            words += requestFolder.GetText();
            break;
    }
    return words;
}

void ChooseAndRunGUIOperation(FrontEnd& frontEnd, const InteractiveRun& run) {
    // Set before the step is chosen and run; as this happens inside the operation, a failure here
    // is reported by the same handlers.
    SetProcessEncodings(GetDeploymentEncodingName());
    switch (ChooseInteractiveStep(run.requestFile, run.responseFile)) {
        case InteractiveStep::ExchangeRequest:
            run.log->PrintAndLog("FerrioRequest.xml found. Processing...");
            ExchangeRequestInGUI(frontEnd, run);
            break;
        case InteractiveStep::ImportResponse:
            run.log->PrintAndLog("FerrioResponse found. Processing...");
            ImportResponseInGUI(frontEnd, run);
            break;
        case InteractiveStep::CreateRequest:
            run.log->PrintAndLog(
                "No FerrioRequest.xml or FerrioResponse found. Creating FerrioRequest...");
            CreateRequestInGUI(frontEnd, run);
            break;
    }
}

int RunCompatibilityGUI(const InteractiveRun& run, const FrontEndSetUp& setUp) {
    std::unique_ptr<FrontEnd> frontEnd;
    try {
        // Other exceptions from setUp pass through to the caller. With no front end there is no
        // box to show, so both lines go to the log.
        frontEnd = setUp();
    } catch (const FrontEndSetupFailed& failure) {
        run.log->LogError(failure.GetMessageText());
        run.log->LogError("GUI Initialization failed.");
        return 1;
    }
    return RunCompatibilityGUIWith(*frontEnd, run);
}

int RunCompatibilityGUIWith(FrontEnd& frontEnd, const InteractiveRun& run) {
    ToolLogger& log = *run.log;
    // A worker's failure reaches this thread with its own class.
    MakeExceptionTransportable<GatherRequestCompletedWithFailures>();
    MakeExceptionTransportable<GatherRequestWroteNoResponse>();
    MakeExceptionTransportable<FilePermissionError>();
    MakeExceptionTransportable<ImportCancelled>();
    // Stays 0 after success and in the two cancel handlers; the other handlers set kFailed.
    int result = 0;
    // Declared outside the try, since it is filled while the failure passes and read after the
    // handlers have finished.
    CrashReportOutcome crashReport;
    // Worked out before the step runs: a successful exchange removes the request, so a choice made
    // afterwards could name another step.
    const std::string stepInWords =
        CarryStepInWords(ChooseInteractiveStep(run.requestFile, run.responseFile), run.requestFile,
                         run.responseFile, run.toolFolder);
    try {
        // The report is written before the handlers below report the failure.
        RunWithCrashReports([&] { ChooseAndRunGUIOperation(frontEnd, run); }, crashReport,
                            run.crashReports);
    } catch (const ImportCancelled& cancel) {
        // A cancel that left a response to import again says what it left; a cancel is
        // no failure.
        log.PrintAndLog(cancel.GetMessageText());
        frontEnd.ShowMessage(cancel.GetMessageText(), MessageIcon::Warning);
    } catch (const StopRequest&) {
        // A cancel, also of the folder prompt: nothing to show.
    } catch (const FolderPromptNeedsTerminal&) {
        ShowError(
            frontEnd, log,
            FormatText(LiteralFormatText(kFolderPromptNeedsTerminal).Append(kCreateRequestOption))
                .view());
        result = kFailed;
    } catch (const GatherRequestWroteNoResponse& failures) {
        // A response beside the tool is an old one: nothing new may go to the server.
        ShowError(frontEnd, log, failures.GetMessageText());
        result = kFailed;
    } catch (const GatherRequestCompletedWithFailures& failures) {
        const std::string message(failures.GetMessageText());
        if (IsLogChannelEnabled("debug")) LogLine("debug") << message;
        // Printed as a warning, not an error, because a response was written; the exit code still
        // tells a script that the gathering was incomplete.
        log.PrintAndLog("Warning: " + message);
        frontEnd.ShowMessage(message, MessageIcon::Warning);
        result = kFailed;
    } catch (...) {
        ShowFailure(frontEnd, log, stepInWords);
        result = kFailed;
    }
    // Last, so the path of the report follows the message about the failure. The notice is empty
    // when no report was written.
    if (const std::string notice = CrashReportNotice(crashReport); !notice.empty()) {
        log.PrintAndLog(notice);
    }
    return result;
}
