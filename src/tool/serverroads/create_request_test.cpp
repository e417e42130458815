/*
 * Checks the making of a request at three levels: the choice of sites as a plain function over
 * maps, the copying of the tool's two files between scratch folders, and the built program run
 * against a fixture database. The program tests first put rows into the database and files into
 * the request folder, then run the program with -remotedir and compare its exit code, its output
 * and what the folder holds afterwards. The expected request text comes from WriteRequestText, so
 * these tests pin which sites and versions are written, not the XML itself. The failing runs start
 * from an older request, a blocking file or no folder, and check that this state is still there
 * after the run.
 */
#include "tool/serverroads/create_request.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "foundation/files/file_io_error.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"
#include "testing/server_machine_fixture.h"
#include "tool/request/request_document.h"
#include "tool/serverroads/tool_files_copy.h"

namespace {

using testing_support::FolderContents;
using testing_support::ReadBytes;
using testing_support::ScratchDirectory;
using testing_support::WriteBytes;
using tool_test_support::kBanner;
using tool_test_support::ProgramResult;

// Sets just the three members that the test varies; the others keep their defaults.
CVNSite Site(SiteType type, const std::string& url, std::int32_t version) {
    CVNSite site;
    site.type = type;
    site.gatherURL = url;
    site.version = version;
    return site;
}

// The type decides, not the URL or the version: of the four sites the two External ones stay, and
// a version of 0 is kept like another rather than read as missing.
TEST(CollectRequestSiteVersions, KeepsSitesOfTypeZeroAndEveryWebUISiteLaterEqualURLWinning) {
    SiteMap sites;
    sites[SiteKey{7}] = Site(SiteType::External, "http://content.example/b", 11);
    sites[SiteKey{-2}] = Site(SiteType::Negative, "http://content.example/negative", 12);
    sites[SiteKey{CustomSiteName("custom")}] = Site(SiteType::Custom, "http://server/custom", 13);
    sites[SiteKey{9}] = Site(SiteType::External, "http://content.example/a", 0);
    // "%73" is the percent escape of "s", so both URLs name the same address although their text
    // differs. They must fall together into one entry, and the version of the one read later, 6,
    // replaces 5.
    const std::vector<WebUISite> webUI = {{1, "http://webui.example/site", "x", "", 5},
                                          {2, "http://webui.example/%73ite", "y", "", 6}};

    const RequestSiteVersions versions = CollectRequestSiteVersions(sites, webUI);

    EXPECT_EQ(versions.sites,
              (SiteVersionMap{{"http://content.example/a", 0}, {"http://content.example/b", 11}}));
    // An assertion that ends the test here, since the next line dereferences begin(), which an
    // empty map does not allow.
    ASSERT_EQ(versions.webUISites.size(), 1u);
    EXPECT_EQ(versions.webUISites.begin()->second, 6u);
}

// A tool folder of its own: the program "prog" and the CA bundle in "Reference".
class CopyToolFilesTest : public ::testing::Test {
protected:
    // The mode is set with chmod because its bits do not pass through the umask, so the source has
    // exactly 0755 and the copy's mode can be compared with that number.
    CopyToolFilesTest() {
        std::filesystem::create_directory(tool_.Path() / "Reference");
        WriteBytes(tool_.Join("Reference/ca-bundle.crt"), "bundle");
        WriteBytes(tool_.Join("prog"), "program");
        chmod(tool_.Join("prog").c_str(), 0755);
    }
    // The bundle is not passed: CopyToolFiles finds it itself, in "Reference" below the tool
    // folder. The destination folder exists before the call.
    void Copy() { CopyToolFiles(FileLocation(tool_.Path().string()), "prog", Destination()); }
    FileLocation Destination() const { return FileLocation(destination_.Path().string()); }

    ScratchDirectory tool_;
    ScratchDirectory destination_;
};

TEST_F(CopyToolFilesTest, CopiesTheProgramAndTheBundleKeepingTheProgramRunnable) {
    Copy();
    EXPECT_EQ(ReadBytes(destination_.Join("prog")), "program");
    EXPECT_EQ(ReadBytes(destination_.Join("ca-bundle.crt")), "bundle");
    // Both files land side by side, the bundle without its "Reference" folder. The count of two
    // entries below also rules out a leftover temporary file.
    struct stat status {};
    ASSERT_EQ(stat(destination_.Join("prog").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(destination_.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

// Being there is what counts, not the content: even an empty bundle is left as it is, and the copy
// still ends without an exception.
TEST_F(CopyToolFilesTest, NeverReplacesAFileAlreadyThere) {
    WriteBytes(destination_.Join("prog"), "older program");
    WriteBytes(destination_.Join("ca-bundle.crt"), "");
    Copy();
    EXPECT_EQ(ReadBytes(destination_.Join("prog")), "older program");
    EXPECT_EQ(ReadBytes(destination_.Join("ca-bundle.crt")), "");
}

// Pins the order of the two copies: the bundle goes first, so it is already in place when the
// missing program raises the exception, and it is not taken back.
TEST_F(CopyToolFilesTest, AMissingSourceFailsAndKeepsWhatWasCopiedBefore) {
    std::filesystem::remove(tool_.Path() / "prog");
    EXPECT_THROW(Copy(), FileNotFoundError);
    EXPECT_EQ(ReadBytes(destination_.Join("ca-bundle.crt")), "bundle");
    EXPECT_FALSE(std::filesystem::exists(destination_.Path() / "prog"));
}

// The built program creating requests from the fixture database.
class CreateRequestProgramTest : public testing_support::ServerMachineTest {
protected:
    // The program puts a folder "ferrio" of its own below the one given with -remotedir. The
    // copied program has the same name inside it, hence paths such as out/ferrio/ferrio.
    std::filesystem::path RequestFolder() const { return tool_.Join("out") / "ferrio"; }
    std::filesystem::path Request() const { return RequestFolder() / "FerrioRequest.xml"; }
};

TEST_F(CreateRequestProgramTest, WritesTheSubscribedAndWebUISitesWithACopyOfTheTool) {
    AddSubscribedSite(12, "Patches", "http://content.example/patches.fxgather", 40);
    AddSubscribedSite(-3, "Negative", "http://content.example/negative.fxgather", 41);
    AddSubscribedSite(0, "Custom", "http://server.example/custom", 42);
    AddWebUISite(1, "http://content.example/webui.fxgather", 7);

    const ProgramResult result = tool_.Run({"-remotedir", "out"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, std::string(kBanner) + "Operation successfully completed.\n");
    EXPECT_EQ(result.err, "");
    // Of the three subscribed rows just ID 12 is expected. The rows with ID -3 and ID 0 stand for
    // a negative and a custom site, so versions 41 and 42 must not appear.
    RequestSiteVersions expected;
    expected.sites["http://content.example/patches.fxgather"] = 40;
    expected.webUISites["http://content.example/webui.fxgather"] = 7;
    std::string written;
    // The receiver writes on into the string it was given, so clearing that string further down is
    // enough to use the same receiver for the second request.
    StringReceiver text(written);
    WriteRequestText(text, expected);
    EXPECT_EQ(ReadBytes(Request().string()), written);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both program files when they
    // differ.
    EXPECT_TRUE(ReadBytes((RequestFolder() / "ferrio").string()) ==
                ReadBytes(tool_.Program().string()));
    EXPECT_EQ(ReadBytes((RequestFolder() / "ca-bundle.crt").string()),
              testing_support::kReferenceCABundle);

    // A second run writes the new request and copies nothing again.
    WriteBytes((RequestFolder() / "ca-bundle.crt").string(), "kept");
    // Changes what the request must hold, so an unchanged request from the first run cannot pass
    // for a new one. The marker "kept" does the same for the bundle: a fresh copy would overwrite
    // it.
    Sql("DELETE FROM WEBUI_SITES");
    const ProgramResult second = tool_.Run({"-remotedir", "out"});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(ReadBytes((RequestFolder() / "ca-bundle.crt").string()), "kept");
    expected.webUISites.clear();
    written.clear();
    WriteRequestText(text, expected);
    EXPECT_EQ(ReadBytes(Request().string()), written);
    // The request, the program and the bundle; a temporary name left by either run would make a
    // fourth entry.
    EXPECT_EQ(FolderContents(RequestFolder()).size(), 3u);
}

// A copy of the program that a killed run left in the request folder goes before the
// request is written; nothing else there does.
TEST_F(CreateRequestProgramTest, APartialCopyThatAKilledRunLeftIsRemoved) {
    AddSubscribedSite(12, "Patches", "http://content.example/patches.fxgather", 40);
    std::filesystem::create_directories(RequestFolder());
    WriteBytes((RequestFolder() / "ferrio-copy-0A1B2C3D.tmp").string(), std::string(100'000, 'p'));
    WriteBytes((RequestFolder() / "corA1B2.TMP").string(), "someone's");
    WriteBytes((RequestFolder() / "notes.txt").string(), "mine");

    const ProgramResult result = tool_.Run({"-remotedir", "out"});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> names;
    for (const auto& [name, content] : FolderContents(RequestFolder())) names.push_back(name);
    // The names are in byte order, where capitals sort before small letters, so
    // "FerrioRequest.xml" precedes "ca-bundle.crt".
    EXPECT_EQ(names, (std::vector<std::string>{"FerrioRequest.xml", "ca-bundle.crt", "corA1B2.TMP",
                                               "ferrio", "notes.txt"}));
    EXPECT_EQ(ReadBytes((RequestFolder() / "corA1B2.TMP").string()), "someone's");
    EXPECT_EQ(ReadBytes((RequestFolder() / "notes.txt").string()), "mine");
}

TEST_F(CreateRequestProgramTest, ADatabaseThatStopsMidQueryLeavesThePreviousRequest) {
    AddSubscribedSite(12, "Patches", "http://content.example/patches.fxgather", 40);
    std::filesystem::create_directories(RequestFolder());
    WriteBytes(Request().string(), "the previous request");
    // The server's procedure ends its own connection while it answers.
    Sql("ALTER FUNCTION fetch_sites(integer) RENAME TO fetch_sites_kept;"
        "CREATE FUNCTION fetch_sites(flag integer) RETURNS SETOF FETCH_SITES_ROWS "
        "LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
        "END $$");
    // The substitute has the same name and argument type, so the program's call reaches it and
    // loses its connection during the query. The real function is put back right after the run,
    // before the checks.
    const ProgramResult result = tool_.Run({"-remotedir", "out"});
    Sql("DROP FUNCTION fetch_sites(integer);"
        "ALTER FUNCTION fetch_sites_kept(integer) RENAME TO fetch_sites");

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, kBanner);
    EXPECT_TRUE(result.err.starts_with("ERROR: Execution Terminated.\nERROR: ")) << result.err;
    // The search minds case, so "Terminated" in the fixed first line does not satisfy it; the word
    // must come from the error that follows.
    EXPECT_NE(result.err.find("terminat"), std::string::npos) << result.err;
    // The whole folder is compared, which also shows that the tool's files were not copied in
    // before the sites had been read.
    EXPECT_EQ(
        FolderContents(RequestFolder()),
        (decltype(FolderContents(RequestFolder())){{"FerrioRequest.xml", "the previous request"}}));
}

// A site row that cannot be read ends the run with its reader's error and leaves the
// previous request as it was.
TEST_F(CreateRequestProgramTest, AnUnreadableSiteRowIsRefusedKeepingThePreviousRequest) {
    struct Case {
        const char* what;
        // Spliced as it stands into the VALUES list below, so it has to be valid SQL with four
        // values.
        std::string row;  // SiteID, Name, GatherURL, Search21
        const char* reason;
    };
    const Case cases[] = {
        {"search definition that is no XML",
         "12, 'Patches', 'http://content.example/patches', '<SearchFilter SearchType='",
         "XML parsing error"},
        {"custom site name with a double quote",
         "0, 'say \"hi\"', 'http://server.example/custom', NULL",
         "Row 2 of the subscribed sites names a custom site \"say \"hi\"\", which no custom "
         "site can be named"},
        {"custom site name ending in a blank",
         "0, 'trailing ', 'http://server.example/custom', NULL",
         "Row 2 of the subscribed sites names a custom site \"trailing \""},
    };
    std::filesystem::create_directories(RequestFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the bad row of an earlier case would still be there and be met first, with
        // its own error. Starting anew, the sound site is row 1 and the bad one row 2, the number
        // that the messages give.
        Sql("DELETE FROM FETCH_SITES_ROWS");
        AddSubscribedSite(7, "Sound", "http://content.example/sound", 40);
        Sql("INSERT INTO FETCH_SITES_ROWS (SiteID, Name, GatherURL, Search21) VALUES (" + c.row +
            ")");
        WriteBytes(Request().string(), "the previous request");

        const ProgramResult result = tool_.Run({"-remotedir", "out"});

        EXPECT_EQ(result.exitCode, 1);
        // The server's data, not a fault of the program: no crash report.
        EXPECT_EQ(result.out, kBanner);
        EXPECT_TRUE(result.err.starts_with("ERROR: Execution Terminated.\nERROR: ")) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(tool_.FirstCrashReport()));
        EXPECT_EQ(FolderContents(RequestFolder()),
                  (decltype(FolderContents(RequestFolder())){
                      {"FerrioRequest.xml", "the previous request"}}));
    }
}

// The request folder bears the program's name, so the folder that holds the program
// cannot take it.
TEST_F(CreateRequestProgramTest, AFileWhereTheRequestFolderGoesIsNamedAndKept) {
    WriteBytes(tool_.Join("out"), "a file, not a folder");
    // In the first case the request folder would be the program file itself, "ferrio" in the
    // tool's folder. In the second the obstacle is one level up, at "out", and the message must
    // name that file rather than "out/ferrio" below it.
    const struct {
        const char* what;
        std::string remote;
        std::filesystem::path file;
    } cases[] = {
        {"the folder that holds the program", tool_.Path(), tool_.Program()},
        {"a file named as the folder", "out", tool_.Join("out")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = ReadBytes(c.file.string());
        const ProgramResult result = tool_.Run({"-remotedir", c.remote});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, kBanner);
        EXPECT_EQ(result.err,
                  "ERROR: Execution Terminated.\nERROR: A file stands where the "
                  "request folder goes: " +
                      c.file.string() +
                      ". Choose another folder for -remotedir, or move the file "
                      "away.\n");
        EXPECT_EQ(ReadBytes(c.file.string()), before);
    }
}

// The database does answer here; it is refused for its version, 9.105 where the program requires
// 9.106.
TEST_F(CreateRequestProgramTest, AnUnreachableDatabaseWritesNothing) {
    Sql("UPDATE DBINFO SET Version = 'Razazirevu 9.105'");
    const ProgramResult result = tool_.Run({"-remotedir", "out"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("requires a database version of 'Razazirevu 9.106'"),
              std::string::npos)
        << result.err;
    // Nor are the folders that the run made for the request left behind.
    EXPECT_FALSE(std::filesystem::exists(tool_.Join("out")));
}

}  // namespace
