#pragma once
// The interactive mode, run when no mode option is given: by the files beside the tool
// it exchanges the request ("FerrioRequest.xml"), else imports the response
// ("FerrioResponse"), else creates a request, running the operation on a worker while
// the front end shows its progress, and reports the outcome in a message box. A cancel
// shows nothing. A failure that escapes the operation first writes a crash report
// (crash_report.h), whose path is printed after the message box. Success and a cancel
// answer 0, every failure 1 (also an exchange that wrote its response but could not
// gather every site), as the command-line roads do: on a terminal a script may read the
// code. Main thread (the UI thread); the worker is always joined before a driver returns.

#include <functional>
#include <memory>
#include <string>

#include "foundation/files/file_location.h"
#include "foundation/system/crash_report.h"
#include "foundation/system/proxy_info.h"
#include "history/httpsettings/server_proxy_info.h"
#include "history/toollog/tool_logger.h"
#include "net/http/http_request_options.h"
#include "tool/interactive/front_end.h"

// Exchanges the request for a response beside it through the proxy, on the worker;
// bound by the road to the HTTPS settings and the gather time-out.
using InteractiveExchange =
    std::function<void(const FileLocation& request, const ProxyInfo& proxy,
                       ProgressReceiver& progress, Interruptor& interruptor)>;

struct InteractiveRun {
    FileLocation toolFolder;
    FileLocation requestFile;
    FileLocation responseFile;
    ToolLogger* log = nullptr;
    // The -proxy proxy (no host: none given) and the HTTPS mode, which decide the proxy
    // of the exchange.
    const ServerProxyInfo* proxy = nullptr;
    HTTPSMode httpsMode = HTTPSMode::AsGiven;
    InteractiveExchange exchange;
    // Where a failure of the operation writes its crash report (the program gives its
    // own, CurrentCrashReportSite); the empty site writes none.
    CrashReportSite crashReports;
};

using FrontEndSetUp = std::function<std::unique_ptr<FrontEnd>()>;

// 1 when the front end cannot be set up ("GUI Initialization failed."), else as
// RunCompatibilityGUIWith.
[[nodiscard]] int RunCompatibilityGUI(const InteractiveRun& run, const FrontEndSetUp& setUp);
// The mode on a front end that is set up: one operation, its outcome shown; answers 0
// after success or a cancel, 1 after a failure.
[[nodiscard]] int RunCompatibilityGUIWith(FrontEnd& frontEnd, const InteractiveRun& run);

// The step that the files beside the tool call for: the request is exchanged, else the
// response imported, else a request created.
enum class InteractiveStep { ExchangeRequest, ImportResponse, CreateRequest };
[[nodiscard]] InteractiveStep ChooseInteractiveStep(const FileLocation& requestFile,
                                                    const FileLocation& responseFile);
// Without a terminal the mode runs no step; the user learns the option that runs it:
// "The interactive mode needs a terminal. Without a terminal, run the tool with {option}."
[[nodiscard]] std::string InteractiveStepWithoutTerminal(InteractiveStep step);

// What the step does, in words that follow "Could not" when a file fails it: "import the
// response /opt/ferrio/FerrioResponse"; the request is written to requestFolder.
[[nodiscard]] std::string CarryStepInWords(InteractiveStep step, const FileLocation& requestFile,
                                           const FileLocation& responseFile,
                                           const FileLocation& requestFolder);

// The exchange's first step, before any site is gathered for the response: throws what
// writing the response would meet (new_file_check.h), as writing it would be told.
void CheckResponseCanBeWritten(const FileLocation& responseFile);

// Picks and runs one operation; failures and cancels leave as exceptions.
void ChooseAndRunGUIOperation(FrontEnd& frontEnd, const InteractiveRun& run);
