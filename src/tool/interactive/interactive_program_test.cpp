// The built program in its interactive mode, started without a mode option: on a
// pseudo-terminal as an administrator runs it (with its output there or elsewhere), and
// without a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/content_site_fixture.h"
#include "testing/server_machine_fixture.h"
#include "testing/terminal_session.h"

namespace {

using testing_support::FolderContents;
using testing_support::ReadBytes;
using testing_support::TerminalSession;
using testing_support::WriteBytes;
using tool_test_support::kBanner;
using tool_test_support::kFolderPrompt;
using tool_test_support::ProgramResult;

const std::string kCreated = "An ferrio request file was successfully created.";

// The folder's entries and the bytes of its files (folders: empty), without the logs a
// run writes.
std::vector<std::pair<std::string, std::string>> EntriesWithoutLogs(
    const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".log") || name == "FerrioDebugOut.txt") continue;
        entries.emplace_back(name, entry.is_regular_file() ? ReadBytes(entry.path().string()) : "");
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

class InteractiveProgramTest : public testing_support::ServerMachineTest {
protected:
    InteractiveProgramTest() {
        AddSubscribedSite(12, "Patches", "http://content.example/patches.fxgather", 40);
    }

    // The program on a terminal of its own, with the settings of the tool folder.
    TerminalSession StartOnTerminal() const {
        std::vector<std::string> environment = {
            "TZ=UTC",
            "TERM=xterm",
            "PATH=/usr/bin:/bin",
            "HOME=" + tool_.Path(),
            "FERRIO_REGISTRY_DIR=" + tool_.Path() + "/registry",
            std::string("ODBCSYSINI=") + std::getenv("ODBCSYSINI"),
            std::string("ODBCINI=") + std::getenv("ODBCINI")};
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            environment.push_back(std::string("ASAN_OPTIONS=") + asan);
        return TerminalSession(tool_.Program().string(), {}, environment, tool_.Path());
    }

    // The terminal shows "\n" as CR LF.
    static std::string OnTerminal(std::string text) {
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + 2)) {
            text.replace(at, 1, "\r\n");
        }
        return text;
    }
};

TEST_F(InteractiveProgramTest, OnATerminalTheServerAsksForTheFolderAndShowsTheOutcome) {
    WriteMachineSettings(ServerSettings::ServerFolderIsToolFolder);
    testing_support::ScratchDirectory stick;
    TerminalSession session = StartOnTerminal();

    ASSERT_TRUE(session.WaitFor("Folder (an empty answer cancels): ")) << session.Shown();
    session.Type(stick.Path().string() + "\n");
    const int exitCode = session.WaitForExit();

    const std::string& shown = session.Shown();
    EXPECT_EQ(exitCode, 0) << shown;
    for (const std::string& part :
         {OnTerminal("Launching compatibility GUI...\n"),
          OnTerminal("No FerrioRequest.xml or FerrioResponse found. Creating FerrioRequest...\n"),
          OnTerminal("[Norlund Corvane Ferrio Tool]\nThis tool lets the Norlund Corvane Server"),
          OnTerminal(kFolderPrompt + "\n"), std::string("Creating ferrio request..."),
          OnTerminal(kCreated + "\n[Norlund Corvane Ferrio Tool]\n" + kCreated + "\n")}) {
        EXPECT_NE(shown.find(part), std::string::npos) << part << "\nnot in\n" << shown;
    }
    EXPECT_EQ(shown.find("Error"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Operation successfully completed."), std::string::npos) << shown;
    const auto contents = FolderContents(stick.Path());
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents[0].first, "FerrioRequest.xml");
    EXPECT_NE(contents[0].second.find("patches.fxgather"), std::string::npos);
    EXPECT_EQ(contents[1].first, "ca-bundle.crt");
    EXPECT_EQ(contents[2].first, "ferrio");
}

TEST_F(InteractiveProgramTest, CtrlCAtTheFolderPromptEndsQuietly) {
    WriteMachineSettings(ServerSettings::ServerFolderIsToolFolder);
    TerminalSession session = StartOnTerminal();
    ASSERT_TRUE(session.WaitFor("Folder (an empty answer cancels): ")) << session.Shown();
    session.PressCtrlC();
    EXPECT_EQ(session.WaitForExit(), 0) << session.Shown();
    EXPECT_EQ(session.Shown().find("Error"), std::string::npos) << session.Shown();
    EXPECT_EQ(session.Shown().find("crash report"), std::string::npos) << session.Shown();
    EXPECT_FALSE(std::filesystem::exists(tool_.Join("FerrioRequest.xml")));
}

// Started without a terminal (by a scheduler, or with its input from /dev/null), the mode
// runs no step: it names the option that runs the step the files call for and changes
// nothing, not even what killed runs left.
TEST_F(InteractiveProgramTest, WithoutATerminalTheModeNamesTheOptionOfItsStepAndChangesNothing) {
    struct Case {
        const char* name;
        ServerSettings settings;
        bool request;
        bool response;
        std::string option;
    };
    const Case cases[] = {
        {"a request beside the tool", ServerSettings::Complete, true, true,
         "-cligather to exchange FerrioRequest.xml for FerrioResponse"},
        {"a response beside the tool", ServerSettings::Complete, false, true,
         "-run to import FerrioResponse into the server's inbox"},
        {"neither, in the server's folder", ServerSettings::ServerFolderIsToolFolder, false, false,
         "-remotedir FOLDER to create the request in FOLDER/ferrio"},
        {"neither, elsewhere", ServerSettings::Complete, false, false,
         "-remotedir FOLDER to create the request in FOLDER/ferrio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(tool_.Join("FerrioRequest.xml"));
        std::filesystem::remove(Response());
        WriteMachineSettings(c.settings);
        if (c.request) {
            WriteBytes(tool_.Join("FerrioRequest.xml"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FerrioRequest>\n<Sites>"
                       "</Sites>\n<WebUISites></WebUISites>\n</FerrioRequest>");
        }
        if (c.response) WriteResponseArchive(Response(), {{"archive_1", "first site"}});
        // What a killed run left beside the tool.
        WriteBytes(tool_.Join("ferrio-copy-1A1B2C3D.tmp"), "partial response");
        const auto before = EntriesWithoutLogs(tool_.Path());
        const auto inboxBefore = FolderContents(Inbox());

        const ProgramResult result = tool_.Run({});

        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err,
                  "ERROR: The interactive mode needs a terminal. Without a terminal, "
                  "run the tool with " +
                      c.option + ".\n");
        EXPECT_EQ(result.out, kBanner);
        EXPECT_EQ(EntriesWithoutLogs(tool_.Path()), before);
        EXPECT_EQ(FolderContents(Inbox()), inboxBefore);
        EXPECT_FALSE(std::filesystem::exists(tool_.FirstCrashReport()));
    }
}

// Nothing new to carry: the response beside the tool is the one of an earlier run.
TEST_F(InteractiveProgramTest, AnExchangeWhoseEverySiteFailedKeepsBothFilesAndFails) {
    const std::string request =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FerrioRequest>\n<Sites><Site><URL>"
        "http://127.0.0.1:1/first</URL><Version>0</Version></Site></Sites>\n"
        "<WebUISites></WebUISites>\n</FerrioRequest>";
    WriteBytes(tool_.Join("FerrioRequest.xml"), request);
    WriteBytes(tool_.Join("FerrioResponse"), "response of an earlier run");

    const ProgramResult result = tool_.RunOnTerminal({});

    EXPECT_EQ(result.exitCode, 1);
    // After the progress display, which shares the error stream.
    EXPECT_NE(
        result.err.find(
            "ERROR: The ferrio request file was not exchanged: nothing was gathered, so no "
            "ferrio response file was written, and one already there is from an earlier run. It "
            "was not possible to gather one or more sites, including: "
            "\n\nhttp://127.0.0.1:1/first"),
        std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find("Warning"), std::string::npos) << result.out;
    // Sites that cannot be gathered are an outcome, not a fault of the program.
    EXPECT_EQ(result.out.find("A crash report"), std::string::npos) << result.out;
    EXPECT_FALSE(std::filesystem::exists(tool_.FirstCrashReport()));
    EXPECT_EQ(ReadBytes(tool_.Join("FerrioResponse").string()), "response of an earlier run");
    EXPECT_EQ(ReadBytes(tool_.Join("FerrioRequest.xml").string()), request);
}

// Some sites gathered and some not: the response is written and the failures shown as a
// warning, but on a terminal a script reads the outcome from the exit code. Sites that
// cannot be gathered are no fault of the program: no crash report.
TEST_F(InteractiveProgramTest, AnExchangeWithASiteThatFailedWarnsAndFails) {
    testing_support::LoopbackContentServer server;
    testing_support::ContentSiteFixture content{server};
    content.Publish(testing_support::ContentSite{.path = "/123456789", .version = 10});
    WriteBytes(tool_.Join("FerrioRequest.xml"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FerrioRequest>\n<Sites><Site><URL>" +
                   content.Url("/123456789") +
                   "</URL><Version>0</Version></Site><Site><URL>http://127.0.0.1:1/second</URL>"
                   "<Version>0</Version></Site></Sites>\n<WebUISites></WebUISites>\n"
                   "</FerrioRequest>");

    const ProgramResult result = tool_.RunOnTerminal({"-no-usehttps"});

    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_NE(result.out.find("Warning: The ferrio request file was exchanged for an ferrio "
                              "response file, but it was not possible to gather one or more "
                              "sites, including: \n\nhttp://127.0.0.1:1/second"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("A crash report"), std::string::npos) << result.out;
    EXPECT_FALSE(std::filesystem::exists(tool_.FirstCrashReport()));
    EXPECT_TRUE(std::filesystem::exists(Response()));
}

// The server database's own failure is reported as it is, carried from the worker with
// its class: an expected failure, so no crash report, and on a terminal a script reads
// the failure from the exit code.
TEST_F(InteractiveProgramTest, ADatabaseOfAnotherVersionFailsWithoutACrashReport) {
    Sql("UPDATE DBINFO SET Version = 'Razazirevu 9.105'");
    const struct {
        const char* step;
        bool withResponse;  // else a request is created
    } cases[] = {{"create a request", false}, {"import a response", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        std::filesystem::remove(Response());
        if (c.withResponse) WriteResponseArchive(Response(), {{"archive_1", "first site"}});
        const std::string response = c.withResponse ? ReadBytes(Response().string()) : "";

        const ProgramResult result = tool_.RunOnTerminal({});

        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        EXPECT_NE(result.err.find("ERROR: Database Error: The database being connected to "
                                  "has a database version of 'Razazirevu 9.105', and this "
                                  "application requires a database version of 'Razazirevu "
                                  "9.106'.\n"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.out.find("A crash report"), std::string::npos) << result.out;
        EXPECT_FALSE(std::filesystem::exists(tool_.FirstCrashReport()));
        EXPECT_FALSE(std::filesystem::exists(tool_.Join("FerrioRequest.xml")));
        if (c.withResponse) {
            EXPECT_EQ(ReadBytes(Response().string()), response);
        }
    }
}

TEST_F(InteractiveProgramTest, RunElsewhereTheRequestGoesBesideTheTool) {
    const ProgramResult result = tool_.RunOnTerminal({});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("ERROR"), std::string::npos) << result.err;
    EXPECT_TRUE(
        result.out.ends_with(kCreated + "\n[Norlund Corvane Ferrio Tool]\n" + kCreated + "\n"))
        << result.out;
    EXPECT_NE(ReadBytes(tool_.Join("FerrioRequest.xml").string()).find("patches.fxgather"),
              std::string::npos);
    // The program is there already; the bundle comes beside it from "Reference".
    EXPECT_EQ(ReadBytes(tool_.Join("ca-bundle.crt").string()), testing_support::kReferenceCABundle);
}

}  // namespace
