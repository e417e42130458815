// The built program meeting a file it cannot use on each road, in both modes: one line
// says in words what the run was doing, where and why, before the failure's own text, and
// what is found before the road starts leaves the tool folder as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/file_bytes.h"
#include "testing/loopback_content_server.h"
#include "testing/server_machine_fixture.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

using tool_test_support::ProgramResult;
using tool_test_support::RunInput;
using tool_test_support::ToolFolder;

// Fills in an expected text for one run: "{dir}/sites: {dir}/sites is a folder." with the tool
// folder at /t becomes "/t/sites: /t/sites is a folder." The text is taken by value, so the row it
// came from keeps its placeholders.
std::string WithToolFolder(std::string text, const ToolFolder& tool) {
    for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}")) {
        // 5 is the length of "{dir}"; the two must change together.
        text.replace(at, 5, tool.Path());
    }
    return text;
}

// The entries of the tool folder, but the run's own logs and history.
std::set<std::string> Entries(const ToolFolder& tool) {
    // Holds names and not contents, so comparing two of these sets shows entries added, removed or
    // renamed, but not a file rewritten in place.
    std::set<std::string> entries;
    // With no options set, the walk lists a link to a folder but does not enter it, so what lies
    // behind a link is not counted as part of the tool folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             tool.Path(), std::filesystem::directory_options::none)) {
        const std::string name = entry.path().filename().string();
        // Tested on the bare file name, so these names are passed over at any depth. A run may
        // write them even when it fails, and counting them would make the before and after sets
        // differ.
        if (name.ends_with(".log") || name.starts_with("FerrioDebugOut") || name == "Ferrio.db") {
            continue;
        }
        entries.insert(std::filesystem::relative(entry.path(), tool.Path()).string());
    }
    return entries;
}

// One road to a failure. setUp builds the obstacle in a new tool folder before the entries are
// noted, and input decides whether the program is started with Run or RunOnTerminal. Words and
// followedBy are searched for as one joined text.
struct Row {
    const char* name;
    std::function<void(ToolFolder&)> setUp;
    std::vector<std::string> arguments;
    RunInput input;
    int exitCode;
    // The line on standard error that says what went wrong; "{dir}" is the tool folder.
    std::string words;
    // The start of the line after it: the failure's own text, kept as it was.
    std::string followedBy;
};

// Beginnings of the failure's own text, with and without a terminal. Each stops where the text
// starts to vary, so the tests pin the opening and leave the rest, such as the class name after
// "class ", unchecked.
const std::string kCommandLineText = "ERROR: File I/O error occured: ";
const std::string kInteractiveText = "ERROR: File error \"class ";

// Makes one level only: a nested name needs its parent made first.
void MakeFolder(ToolFolder& tool, const char* name) {
    std::filesystem::create_directory(tool.Join(name));
}
// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
// the program starts.
void MakeFile(ToolFolder& tool, const char* name) { std::ofstream(tool.Join(name)) << "x\n"; }

TEST(FileFailureProgramTest, EachRoadSaysWhatItWasDoingWhereAndWhy) {
    const std::string request = "FerrioRequest.xml";
    const Row rows[] = {
        {"-site naming a folder",
         [](ToolFolder& tool) { MakeFolder(tool, "sites"); },
         {"-site", "sites"},
         RunInput::Nothing,
         1,
         "ERROR: Could not write the site list {dir}/sites: {dir}/sites is a folder.\n",
         kCommandLineText},
        {"-site through a link into a folder that is not there",
         [](ToolFolder& tool) {
             // "gone" is never created, so the link dangles. The expected words name the link
             // itself and not its target.
             std::filesystem::create_symlink(tool.Join("gone/sites.txt"), tool.Join("sites.txt"));
         },
         {"-site", "sites.txt"},
         RunInput::Nothing,
         1,
         "ERROR: Could not write the site list {dir}/sites.txt: {dir}/sites.txt is a symbolic "
         "link that leads nowhere.\n",
         kCommandLineText},
        {"-site in a folder under a file",
         [](ToolFolder& tool) { MakeFile(tool, "file"); },
         {"-site", "file/sites.txt"},
         RunInput::Nothing,
         1,
         "ERROR: Could not write the site list {dir}/file/sites.txt: {dir}/file is not a "
         "folder.\n",
         kCommandLineText},
        {"-cligather with a folder where the response goes",
         [request](ToolFolder& tool) {
             // The request holds just "x", yet the row expects the complaint about the response:
             // the place to write to is looked at before the request's contents can matter.
             MakeFile(tool, request.c_str());
             MakeFolder(tool, "FerrioResponse");
         },
         {"-cligather"},
         RunInput::Nothing,
         1,
         "ERROR: Could not write the response {dir}/FerrioResponse: {dir}/FerrioResponse is a "
         "folder.\n",
         kCommandLineText},
        {"the interactive exchange with a folder where the response goes",
         [request](ToolFolder& tool) {
             // The request file is what makes this run an exchange. The later terminal row has the
             // same FerrioResponse folder and no arguments either, but no request, and there the
             // words are "Could not read the response" instead of "Could not write".
             MakeFile(tool, request.c_str());
             MakeFolder(tool, "FerrioResponse");
         },
         {},
         RunInput::Terminal,
         1,
         "ERROR: Could not write the response {dir}/FerrioResponse: {dir}/FerrioResponse is a "
         "folder.\n",
         kInteractiveText},
        {"the machine key's path a folder",
         [](ToolFolder& tool) {
             MakeFolder(tool, "keys");
             // The key's path lies inside the tool folder so that the expected words can be
             // written with "{dir}". It has to be in the environment before the run starts.
             tool.AddEnvironment("FERRIO_MACHINE_KEY=" + tool.Join("keys").string());
             MakeFolder(tool, "registry");
             // The registry folder must exist by now: an ofstream creates no folders and would
             // fail without a sign, leaving the run with no stored password.
             std::ofstream(tool.Join("registry/machine.reg"))
                 << "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ruzodazuri Rarede\\Database]\n"
                    "\"Password\"=\"{obf}AQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\"\n";
             // An ordinary file, so that -run gets past the check that ends the next row with exit
             // code 2. The row expects the failure to be about the key, not about what this file
             // contains.
             MakeFile(tool, "FerrioResponse");
         },
         {"-run"},
         RunInput::Nothing,
         1,
         "ERROR: Could not use the machine key {dir}/keys that obscures stored passwords "
         "(FERRIO_MACHINE_KEY names another place): {dir}/keys is a folder.\n",
         kCommandLineText},
        {"-run with a folder where the response goes",
         [](ToolFolder& tool) { MakeFolder(tool, "FerrioResponse"); },
         {"-run"},
         RunInput::Nothing,
         2,
         "ERROR: Could not import the response {dir}/FerrioResponse: {dir}/FerrioResponse is a "
         "folder.\n",
         "ERROR: -run specified but FerrioResponse does not exist."},
        {"the interactive import with a folder where the response goes",
         [](ToolFolder& tool) { MakeFolder(tool, "FerrioResponse"); },
         {},
         RunInput::Terminal,
         1,
         "ERROR: Could not read the response {dir}/FerrioResponse: {dir}/FerrioResponse is a "
         "folder.\n",
         kInteractiveText},
        {"-download with the assumed cache folder a file",
         [](ToolFolder& tool) {
             // No -cache is passed, so the name "cache" is the program's own choice, and the
             // blocked folder ends in exit code 1. The rows that name the folder with -cache end
             // in 2, with words about the specified folder.
             MakeFile(tool, "cache");
             MakeFile(tool, "list.txt");
         },
         {"-download", "-file", "list.txt"},
         RunInput::Nothing,
         1,
         "ERROR: Could not download the files of the file list {dir}/list.txt into the cache "
         "folder {dir}/cache: {dir}/cache is already there as a file.\n",
         kCommandLineText},
        {"-resync with -cache naming a file",
         [](ToolFolder& tool) { MakeFile(tool, "file"); },
         {"-resync", "-cache", "file"},
         RunInput::Nothing,
         2,
         "ERROR: Specified cache folder {dir}/file is not a folder.\n",
         ""},
        {"-download with -cache naming a file",
         [](ToolFolder& tool) {
             MakeFile(tool, "file");
             MakeFile(tool, "list.txt");
         },
         {"-download", "-file", "list.txt", "-cache", "file"},
         RunInput::Nothing,
         2,
         "ERROR: Specified cache folder {dir}/file is not a folder.\n",
         ""},
        {"-temp naming a file, in the same words",
         [](ToolFolder& tool) { MakeFile(tool, "file"); },
         {"-run", "-temp", "file"},
         RunInput::Nothing,
         2,
         "ERROR: Specified temporary folder {dir}/file is not a folder.\n",
         ""},
    };
    // Failed checks here are EXPECTs, so one bad row does not hide the rows after it; the trace
    // tells which row a failure belongs to.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ToolFolder tool;
        row.setUp(tool);
        // Taken after setUp, so the obstacle itself belongs to the expected state and what differs
        // later is the run's doing.
        const std::set<std::string> before = Entries(tool);

        const ProgramResult result = row.input == RunInput::Terminal
                                         ? tool.RunOnTerminal(row.arguments)
                                         : tool.Run(row.arguments);

        EXPECT_EQ(result.exitCode, row.exitCode) << result.out << result.err;
        const std::string words = WithToolFolder(row.words, tool);
        // The words end in a line break, so finding the joined text proves that the failure's own
        // text begins on the very next line, with nothing printed between them.
        EXPECT_NE(result.err.find(words + row.followedBy), std::string::npos) << result.err;
        EXPECT_EQ(Entries(tool), before) << "found before anything changed";
    }
}

// A list that could not be written is found before the history takes the sites of the
// WebUI list.
TEST(FileFailureProgramTest, SiteNamingAFolderLeavesTheHistoryAsItWas) {
    testing_support::LoopbackContentServer server;
    // The settings below point WebUISiteListServer at this server, so a site list is within reach
    // and an empty table is not merely the result of having nowhere to ask.
    server.ServeBytes("/download/webui/webui-urls.inf",
                      "[common]\r\nWebUI Inventory=http://webui.test/inventory\r\n");
    ToolFolder tool;
    std::filesystem::create_directory(tool.Join("registry"));
    std::ofstream(tool.Join("registry/machine.reg"))
        << "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio]\n"
        << "\"SupportSiteAddress\"=\"http://content.test/cgi-bin/cvgather/cvnsupport\"\n"
        << "\"WebUISiteListServer\"=\"" << server.Url("/") << "\"\n";
    std::filesystem::create_directory(tool.Join("sites"));

    const ProgramResult result = tool.Run({"-site", "sites", "-no-usehttps"});

    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_NE(
        result.err.find(WithToolFolder(
            "ERROR: Could not write the site list {dir}/sites: {dir}/sites is a folder.\n", tool)),
        std::string::npos)
        << result.err;
    // Also proves that the run created the database and its table: without SITES the query would
    // fail and print no count. The line break is sqlite3's own.
    EXPECT_EQ(testing_support::RunProgramChecked(
                  {"sqlite3", tool.Join("Ferrio.db").string(), "select count(*) from SITES"}),
              "0\n");
}

// The import into the fixture server's inbox, on the command line and on a terminal: the
// response stays as it was whatever stops the move.
class ImportFileFailureProgramTest : public testing_support::ServerMachineTest {};

// Runs each obstacle twice, with -run and on a terminal. Exit code and words are the same for
// both; the failure's own text after them differs.
TEST_F(ImportFileFailureProgramTest, TheInboxThatCannotTakeTheArchivesIsNamedWithWhy) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& inbox)> place;
        // What was being moved: the inbox itself is looked at before any archive.
        std::string moving;
        // Follows "{inbox}" in the words line.
        std::string why;
    };
    // In the first two cases the inbox is refused as a whole, so the words speak of "the
    // archives". In the last two the trouble is met while moving a particular archive, which is
    // then named.
    const Case cases[] = {
        {"the inbox missing", [](const std::filesystem::path&) {}, "the archives",
         " does not exist."},
        {"the inbox a symbolic link that leads nowhere",
         [](const std::filesystem::path& inbox) {
             std::filesystem::create_symlink("/nonexistent/inbox", inbox);
         },
         "the archives", " is a symbolic link that leads nowhere."},
        {"a file where the inbox goes",
         [](const std::filesystem::path& inbox) {
             testing_support::WriteBytes(inbox.string(), "not a folder");
         },
         "the archive archive_1", " is not a folder."},
        {"an archive of the name already there",
         [](const std::filesystem::path& inbox) {
             // The inbox was removed just before this is called, so it has to be made again to
             // hold the clashing file.
             std::filesystem::create_directories(inbox);
             testing_support::WriteBytes((inbox / "archive_1").string(), "the server's own");
         },
         "the archive archive_1", "/archive_1 is already there."},
    };
    WriteMachineSettings(ServerSettings::Complete);
    for (const RunInput input : {RunInput::Nothing, RunInput::Terminal}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (input == RunInput::Terminal ? " on a terminal" : " with -run"));
            // Clears what the fixture or the previous case left, since create_symlink fails on a
            // name already taken. A symbolic link is removed itself, without touching its target.
            std::filesystem::remove_all(Inbox());
            c.place(Inbox());
            WriteResponseArchive(Response(), {{"archive_1", "first"}});
            // Read before the run, as the whole archive's bytes, so that even a partial rewrite of
            // the response shows up.
            const std::string response = testing_support::ReadBytes(Response().string());

            const ProgramResult result =
                input == RunInput::Terminal ? tool_.RunOnTerminal({}) : tool_.Run({"-run"});

            EXPECT_EQ(result.exitCode, 1);
            // With the inbox at /in, the last case gives "ERROR: Could not move the archive
            // archive_1 into the inbox /in: /in/archive_1 is already there."
            const std::string words = "ERROR: Could not move " + c.moving + " into the inbox " +
                                      Inbox().string() + ": " + Inbox().string() + c.why + "\n";
            EXPECT_NE(result.err.find(words + (input == RunInput::Terminal ? kInteractiveText
                                                                           : kCommandLineText)),
                      std::string::npos)
                << result.err;
            EXPECT_EQ(testing_support::ReadBytes(Response().string()), response);
            std::filesystem::remove_all(Inbox());
        }
    }
}

// The system's temporary folder, where the import unpacks the response, told by the
// variable that names it.
TEST_F(ImportFileFailureProgramTest, ATemporaryFolderThatIsNoFolderIsNamedWithWhy) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& temporary)> place;
        // Follows the temporary folder in the words line.
        std::string why;
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}, " does not exist."},
        {"a file",
         [](const std::filesystem::path& temporary) {
             testing_support::WriteBytes(temporary.string(), "not a folder");
         },
         " is not a folder."},
    };
    WriteMachineSettings(ServerSettings::Complete);
    const std::filesystem::path temporary = tool_.Join("tmp");
    // Set once for all runs: the path stays the same, and each case changes what is found there.
    tool_.AddEnvironment("TMPDIR=" + temporary.string());
    for (const RunInput input : {RunInput::Nothing, RunInput::Terminal}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (input == RunInput::Terminal ? " on a terminal" : " with -run"));
            c.place(temporary);
            WriteResponseArchive(Response(), {{"archive_1", "first"}});
            const std::string response = testing_support::ReadBytes(Response().string());

            const ProgramResult result =
                input == RunInput::Terminal ? tool_.RunOnTerminal({}) : tool_.Run({"-run"});

            EXPECT_EQ(result.exitCode, 1);
            const std::string words = "ERROR: Could not unpack the response " +
                                      Response().string() + " in the temporary folder " +
                                      temporary.string() + ": " + temporary.string() + c.why + "\n";
            EXPECT_NE(result.err.find(words + (input == RunInput::Terminal ? kInteractiveText
                                                                           : kCommandLineText)),
                      std::string::npos)
                << result.err;
            EXPECT_EQ(testing_support::ReadBytes(Response().string()), response);
            // Unpacking comes before moving, so a failure here must leave the inbox without a
            // single archive.
            EXPECT_TRUE(testing_support::FolderContents(Inbox()).empty());
            // The "missing" case places nothing and relies on this: without it, the terminal round
            // would begin with the file left by the round before.
            std::filesystem::remove_all(temporary);
        }
    }
}

}  // namespace
