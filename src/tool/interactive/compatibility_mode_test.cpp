/*
 * Drives the interactive mode in this process with real files in a scratch folder, registry hives
 * of its own and captured log streams, and checks the exit code, the messages and the files left
 * behind. The table test walks through the three steps with a scripted front end that records what
 * it is shown and can cancel. The crash report test swaps the exchange for one that throws and
 * uses the terminal front end, so that the exception crosses threads. The tests get their input
 * from the fixture's Run, after writing the machine settings they need.
 */
#include "tool/interactive/compatibility_mode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/pipeline/data_appenders.h"
#include "foundation/files/file_io_error.h"
#include "foundation/registry/registry.h"
#include "foundation/registry/registry_hive.h"
#include "model/search/search_definition.h"
#include "testing/captured_stream.h"
#include "testing/scratch_directory.h"
#include "testing/server_machine_fixture.h"
#include "tool/exchange/exchange_request.h"
#include "tool/interactive/scripted_front_end.h"
#include "tool/interactive/terminal_front_end.h"
#include "tool/request/request_document.h"

namespace {

using testing_support::FolderContents;
using testing_support::ReadBytes;
using testing_support::WriteBytes;
using tool_test_support::kFolderPrompt;
using Contents = std::vector<std::pair<std::string, std::string>>;

const std::string kExchanged =
    "The ferrio request file was successfully exchanged for an ferrio response file.";
const std::string kImported = "The ferrio response file was successfully imported.";

// Gives each URL version 1. An empty list makes a request without sites, which can be exchanged
// with no network at all.
std::string RequestText(const std::vector<std::string>& siteURLs) {
    RequestSiteVersions versions;
    for (const std::string& url : siteURLs) versions.sites[url] = 1;
    std::string text;
    StringReceiver output(text);
    WriteRequestText(output, versions);
    return text;
}

// The interactive mode in this process, on the fixture server machine's settings, with
// the scripted front end.
class CompatibilityModeTest : public testing_support::ServerMachineTest {
protected:
    // The result points at log_ and noProxy_, so it must not outlive the fixture. Tests may
    // replace fields in their copy, as the crash report test does with exchange.
    InteractiveRun Run() {
        InteractiveRun run;
        run.toolFolder = FileLocation(tool_.Path());
        run.requestFile = FileLocation(tool_.Join("FerrioRequest.xml").string());
        run.responseFile = FileLocation(Response().string());
        run.log = &log_;
        run.proxy = &noProxy_;
        // Captures nothing and calls the worker function directly, with default HTTPS settings, so
        // the table test runs the real exchange.
        run.exchange = [](const FileLocation& request, const ProxyInfo& proxy,
                          ProgressReceiver& progress, Interruptor& interruptor) {
            ExchangeRequestWorker(request, progress, interruptor, proxy, HTTPSConfig{}, 0);
        };
        return run;
    }

    // Both streams come before log_, which takes their handles when it is built; members are built
    // in the order of declaration.
    testing_support::CapturedStream out_;
    testing_support::CapturedStream err_;
    ToolLogger log_{out_.Get(), err_.Get()};
    // Has no host, which stands for a run without the -proxy option.
    ServerProxyInfo noProxy_;
    FileRegistryHive machine_{tool_.Join("registry/machine.reg").string(), "HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    // Declared last because it refers to both hives: it is destroyed first, so the override ends
    // while they still exist.
    RegistryHivesOverride hives_{machine_, user_};
};

TEST_F(CompatibilityModeTest, PicksTheStepByTheFilesBesideTheToolAndReportsItsOutcome) {
    // Texts are compared by their start, since some go on with paths or details that a case does
    // not fix.
    struct Message {
        // The text a box starts with.
        std::string start;
        MessageIcon icon;
    };
    struct Case {
        const char* name;
        ServerSettings settings;
        // No value means that the file is absent when the mode starts, which is what selects the
        // step.
        std::optional<std::string> request;
        std::optional<Contents> response;
        Contents inboxBefore;
        ScriptedFrontEnd::CancelAt cancel;
        // Empty when the mode ends before an operation starts, as with a missing server folder
        // setting or a cancelled folder prompt.
        std::vector<std::string> statuses;
        std::vector<Message> messages;
        std::vector<std::string> prompts;
        // The files afterwards: request and response present, and the inbox.
        bool requestAfter;
        bool responseAfter;
        Contents inboxAfter;
        // What RunCompatibilityGUIWith answers.
        int result;
    };
    const Contents archives = {{"archive_1", "first site"}};
    // The first case has both files and expects an exchange with an empty inbox, which shows that
    // the request wins. The failing import finds an archive_1 already in the inbox: the response
    // must stay and the server's own bytes must not change. The failing sites use port 1 of the
    // local machine, where no server is expected to answer, so no outside network is needed.
    // Cancelled after the first site, the same request gives 0 and no message instead of 1 and an
    // error.
    const Case cases[] = {
        {"request and response: the request is exchanged, the response not imported",
         ServerSettings::Complete,
         RequestText({}),
         archives,
         {},
         ScriptedFrontEnd::CancelAt::Never,
         {"Processing ferrio request..."},
         {{kExchanged, MessageIcon::None}},
         {},
         false,
         true,
         {},
         0},
        {"a response alone is imported",
         ServerSettings::Complete,
         std::nullopt,
         archives,
         {},
         ScriptedFrontEnd::CancelAt::Never,
         {"Importing ferrio response..."},
         {{kImported, MessageIcon::None}},
         {},
         false,
         false,
         archives,
         0},
        {"an import that fails shows its error",
         ServerSettings::Complete,
         std::nullopt,
         archives,
         {{"archive_1", "the server's own"}},
         ScriptedFrontEnd::CancelAt::Never,
         {"Importing ferrio response..."},
         // What was being done and why, before the failure's own text.
         {{"Could not move the archive archive_1 into the inbox ", MessageIcon::Error}},
         {},
         false,
         true,
         {{"archive_1", "the server's own"}},
         01},
        {"a cancelled import says what it left",
         ServerSettings::Complete,
         std::nullopt,
         archives,
         {},
         ScriptedFrontEnd::CancelAt::Start,
         {"Importing ferrio response..."},
         {{"The import of the response file " + Response().string() +
               " was cancelled: the response file is kept, and the server's inbox " +
               Inbox().string() + " is as it was.",
           MessageIcon::Warning}},
         {},
         false,
         true,
         {},
         0},
        {"neither file and no server folder setting",
         ServerSettings::WithoutServerFolder,
         std::nullopt,
         std::nullopt,
         {},
         ScriptedFrontEnd::CancelAt::Never,
         {},
         {{"Ruzodazuri Rarede/EnterpriseServerFolder regkey missing", MessageIcon::Error}},
         {},
         false,
         false,
         {},
         01},
        {"run from the server's folder, the folder prompt cancelled",
         ServerSettings::ServerFolderIsToolFolder,
         std::nullopt,
         std::nullopt,
         {},
         ScriptedFrontEnd::CancelAt::Never,
         {},
         {{"This tool lets the Norlund Corvane Server gather new content", MessageIcon::None}},
         {kFolderPrompt},
         false,
         false,
         {},
         0},
        {"an exchange whose every site failed writes nothing, keeps the request and fails",
         ServerSettings::Complete,
         RequestText({"http://127.0.0.1:1/first", "http://127.0.0.1:1/second"}),
         std::nullopt,
         {},
         ScriptedFrontEnd::CancelAt::Never,
         {"Processing ferrio request..."},
         {{"The ferrio request file was not exchanged: nothing was gathered, so no "
           "ferrio response file was written",
           MessageIcon::Error}},
         {},
         true,
         false,
         {},
         1},
        {"an exchange cancelled after its first site",
         ServerSettings::Complete,
         RequestText({"http://127.0.0.1:1/first", "http://127.0.0.1:1/second"}),
         std::nullopt,
         {},
         ScriptedFrontEnd::CancelAt::FirstProgress,
         {"Processing ferrio request..."},
         {},
         {},
         true,
         false,
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scratch folder, so what the previous one left is cleared first.
        // Removing a file that is not there is no error.
        std::filesystem::remove(tool_.Join("FerrioRequest.xml"));
        std::filesystem::remove(Response());
        std::filesystem::remove_all(Inbox());
        std::filesystem::create_directories(Inbox());
        // Must follow the emptying of the inbox, or these files would be deleted again.
        for (const auto& [name, bytes] : c.inboxBefore)
            WriteBytes((Inbox() / name).string(), bytes);
        WriteMachineSettings(c.settings);
        if (c.request) WriteBytes(tool_.Join("FerrioRequest.xml").string(), *c.request);
        if (c.response) WriteResponseArchive(Response(), *c.response);
        // Read before the run, to be compared with the bytes that a failed or cancelled import
        // leaves.
        const std::string responseBefore = ReadBytes(Response().string());

        // A new front end for each case, so its records hold this run's statuses, prompts and
        // messages and none from earlier ones.
        ScriptedFrontEnd shown;
        // Set before the run, because the operation starts and ends inside the call below.
        shown.CancelOperations(c.cancel);
        const int result = RunCompatibilityGUIWith(shown, Run());

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(shown.Statuses(), c.statuses);
        EXPECT_EQ(shown.Prompts(), c.prompts);
        // ASSERT and not EXPECT: the loop indexes both lists, and a shorter list of shown messages
        // would be read past its end. A mismatch ends the whole test, so later cases do not run.
        ASSERT_EQ(shown.Messages().size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_TRUE(shown.Messages()[i].text.starts_with(c.messages[i].start))
                << shown.Messages()[i].text;
            EXPECT_EQ(shown.Messages()[i].icon, c.messages[i].icon);
        }
        EXPECT_EQ(std::filesystem::exists(tool_.Join("FerrioRequest.xml")), c.requestAfter);
        EXPECT_EQ(std::filesystem::exists(Response()), c.responseAfter);
        // Limited to imports, as an exchange writes a new response. The cases with no status have
        // no response either, so front() is not reached on an empty list.
        if (c.response && c.responseAfter && c.statuses.front() == "Importing ferrio response...") {
            EXPECT_EQ(ReadBytes(Response().string()), responseBefore);
        }
        EXPECT_EQ(FolderContents(Inbox()), c.inboxAfter);
    }
}

// Checks which stream gets what: the announcement of the step goes to standard output and the
// error, with its prefix, to standard error. The box text appears in neither, because the scripted
// front end keeps it.
TEST_F(CompatibilityModeTest, AnErrorReachesTheToolLog) {
    WriteMachineSettings(ServerSettings::WithoutServerFolder);
    ScriptedFrontEnd frontEnd;
    const int result = RunCompatibilityGUIWith(frontEnd, Run());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out_.Text(),
              "No FerrioRequest.xml or FerrioResponse found. Creating FerrioRequest...\n");
    EXPECT_EQ(err_.Text(), "ERROR: Ruzodazuri Rarede/EnterpriseServerFolder regkey missing\n");
}

// One rule for both modes: a failure that the system names and explains shows its
// message alone, as on the command line; only a fault of the program writes a report.
// On the terminal's front end the failure crosses from the operation's worker.
TEST_F(CompatibilityModeTest, OnlyAFaultOfTheOperationWritesACrashReport) {
    struct Case {
        const char* name;
        std::function<void()> fail;  // on the worker
        // Whether this failure counts as a fault of the program and so must leave a report.
        bool report;
    };
    const Case cases[] = {
        {"an explained failure",
         [] { throw ExceptionPL(UTF8Message{"The database uses code page 1250."}); }, false},
        {"a file failure", [] { throw FileNotFoundError("/no/such/file", 2); }, false},
        {"a permission failure", [] { throw FilePermissionError("/inbox", 5); }, false},
        {"a failure of a class that crosses as its message",
         [] { throw InvalidSearchDefinitionXML(); }, false},
        {"a broken requirement",
         [] { throw RequirementFailure(UTF8Message{"Requirement failure at a.cpp: 1 (x)"}); },
         true},
        {"an exception from outside the system", [] { throw std::runtime_error("plain"); }, true},
    };
    WriteMachineSettings(ServerSettings::Complete);
    // Written once for all cases: the replaced exchange throws without touching the request, so
    // each run finds it and picks the exchange step. Without the file the mode would create a
    // request and fail would not be called.
    WriteBytes(tool_.Join("FerrioRequest.xml").string(), RequestText({}));
    testing_support::ScratchDirectory reports;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A report left by an earlier case would otherwise satisfy the check for the file below.
        std::filesystem::remove_all(reports.Path());
        std::filesystem::create_directories(reports.Path());
        InteractiveRun run = Run();
        // Set for every case, since an empty site writes no report and the cases that expect none
        // would then prove nothing.
        run.crashReports = {reports.Join("bin/ferrio"), "tester", reports.Join("appdata")};
        // Holds c by reference, which is valid because the run ends within this turn of the loop.
        run.exchange = [&c](const FileLocation&, const ProxyInfo&, ProgressReceiver&,
                            Interruptor&) { c.fail(); };
        // out_ keeps growing over the cases, so the search for the notice starts where this run's
        // output begins. A notice printed for an earlier case is not found again.
        const std::size_t shownBefore = out_.Text().size();
        testing_support::CapturedStream terminal;
        TerminalFrontEnd frontEnd(stdin, terminal.Get(), terminal.Get());

        // The answer is 1 for all six failures; whether a report is written does not change the
        // exit code.
        EXPECT_EQ(RunCompatibilityGUIWith(frontEnd, run), 1);

        const bool written = std::filesystem::exists(reports.Join("appdata/Corvane/ferrio_0.dmp"));
        // The file and the printed notice are checked apart, so a report without a notice, or a
        // notice without a report, fails the test.
        EXPECT_EQ(written, c.report);
        EXPECT_EQ(
            out_.Text().find("A crash report was written to", shownBefore) != std::string::npos,
            c.report)
            << out_.Text();
        // The box's title says that it is an error, so its text does not say it again.
        EXPECT_NE(terminal.Text().find("[Norlund Corvane Ferrio Tool] Error\n"), std::string::npos)
            << terminal.Text();
        EXPECT_EQ(terminal.Text().find("Error\nError: "), std::string::npos) << terminal.Text();
    }
}

TEST_F(CompatibilityModeTest, AFrontEndThatCannotBeSetUpEndsWithOne) {
    // The return type is spelled out because the body only throws; it would otherwise be deduced
    // as void, which does not fit FrontEndSetUp.
    const int result = RunCompatibilityGUI(Run(), []() -> std::unique_ptr<FrontEnd> {
        throw FrontEndSetupFailed(
            UTF8Message{"Cannot set up the front end: standard output is not open."});
    });
    EXPECT_EQ(result, 1);
    // The reason comes first and the general line second. Both are compared in full, so an extra
    // line on standard error would fail the test.
    EXPECT_EQ(err_.Text(),
              "ERROR: Cannot set up the front end: standard output is not open.\n"
              "ERROR: GUI Initialization failed.\n");
}

}  // namespace
