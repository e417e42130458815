// The exchange road end to end: the built program in a scratch tool folder gathers from
// a loopback content server.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/time/date_time.h"
#include "testing/content_site_fixture.h"
#include "testing/file_list_writer.h"
#include "testing/loopback_forward_proxy.h"
#include "testing/scratch_directory.h"
#include "tool/exchange/response_members_fixture.h"
#include "tool/gather/full_site_limit.h"
#include "tool/gather/gather_names.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

namespace fs = std::filesystem;
using exchange_test_support::MemberNames;
using exchange_test_support::ReadResponseMembers;
using testing_support::ContentSite;
using testing_support::ContentSiteFixture;
using testing_support::EntryNames;
using testing_support::LoopbackContentServer;
using testing_support::LoopbackForwardProxy;
using tool_test_support::ProgramResult;
using tool_test_support::ReadWholeFile;
using tool_test_support::ToolFolder;

// Compared with the very start of the error output, so nothing may be printed there before it. The
// two line breaks of the message's template arrive as "\n\n", after which the first failed site
// follows.
constexpr std::string_view kFailuresIntroduction =
    "ERROR: Execution Terminated.\nERROR: The ferrio request file was exchanged for an ferrio "
    "response file, but it was not possible to gather one or more sites, including: \n\n";
// The wording for a folder that already holds a response. A test that expects it must call
// WriteEarlierResponse before the run, because the message leaves out the clause on the earlier
// run when no response is there.
constexpr std::string_view kNoResponseIntroduction =
    "ERROR: Execution Terminated.\nERROR: The ferrio request file was not exchanged: nothing "
    "was gathered, so no ferrio response file was written, and one already there is from an "
    "earlier run. It was not possible to gather one or more sites, including: \n\n";

// Builds the request by plain joining: the URLs are not escaped, so one holding "&" or "<" would
// break the XML. Each site is asked for at version 0, and an empty list still gives a well-formed
// request with an empty Sites element.
std::string RequestText(const std::vector<std::string>& siteURLs) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FerrioRequest>\n<Sites>";
    for (const std::string& url : siteURLs)
        text += "<Site><URL>" + url + "</URL><Version>0</Version></Site>";
    return text + "</Sites>\n<WebUISites></WebUISites>\n</FerrioRequest>";
}

// The lines of the console and of every log file of the tool folder.
std::string EverythingLogged(const ToolFolder& folder, const ProgramResult& result) {
    std::string logged = result.out + result.err;
    // Looks at the top level of the tool folder only and picks files by extension, so
    // FerrioRequest.xml and FerrioResponse, which has no extension, are not searched.
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".log" || extension == ".txt") logged += ReadWholeFile(entry.path());
    }
    return logged;
}

// Gives each test its own content server and tool folder, so files and published sites do not
// carry over between tests. The helpers write into the folder what a user or an earlier run would
// have left there; the test then runs the program and looks at its exit code, its output and the
// files that remain.
class ExchangeRoadTest : public ::testing::Test {
protected:
    void WriteRequest(const std::vector<std::string>& siteURLs) const {
        // The unnamed stream is closed at the end of the statement, so the whole text is on disk
        // before the program starts. Opening it also truncates, which lets a test write one
        // request after another.
        std::ofstream(folder_.Join("FerrioRequest.xml")) << RequestText(siteURLs);
    }
    void WriteEarlierResponse() const {
        // Plain text that no run would write as a response, so an unchanged file can be told from
        // a replaced one by its content.
        std::ofstream(folder_.Join("FerrioResponse")) << "response of an earlier run";
    }
    std::string EarlierResponse() const { return ReadWholeFile(folder_.Join("FerrioResponse")); }

    LoopbackContentServer server_;
    // Holds on to server_, which must therefore be declared before it: members are built in this
    // order and destroyed in reverse.
    ContentSiteFixture content_{server_};
    ToolFolder folder_;
};

TEST_F(ExchangeRoadTest, ASiteThatFailsIsNamedAfterTheOthersArePacked) {
    content_.Publish(ContentSite{.path = "/123456789", .version = 10});
    const std::string missing = content_.Url("/missing");
    WriteRequest({content_.Url("/123456789"), missing});
    WriteEarlierResponse();

    const TimeInterval before = GetCurrentSystemTime();
    const ProgramResult result = folder_.Run({"-cligather", "-no-usehttps"});
    const TimeInterval after = GetCurrentSystemTime();

    // A response was written, yet one failed site is enough for exit code 1.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(
        result.err.starts_with(std::string(kFailuresIntroduction) + missing + " - Reason: "))
        << result.err;
    EXPECT_NE(result.out.find("Processing FerrioRequest...\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nResponse file FerrioResponse created.\n"), std::string::npos)
        << result.out;
    const auto members = ReadResponseMembers(folder_.Join("FerrioResponse"));
    // The single member is named after the URL of the site that succeeded; the missing site leaves
    // no member, not even an empty one.
    EXPECT_EQ(MemberNames(members),
              std::vector<std::string>{MirrorArchiveName(content_.Url("/123456789"))});
    // Stops the test here if the count is wrong, since members[0] is read below.
    ASSERT_EQ(members.size(), 1u);
    // Stamped while the program ran: the time text names a whole second of the run.
    bool withinRun = false;
    // Tries each whole second from the one in which the run began. With before = 5'400'000 and
    // after = 7'100'000 it tries 5'000'000, 6'000'000 and 7'000'000. Without rounding down it
    // would try 5'400'000 and 6'400'000 and then stop, missing a stamp made in second 7.
    for (TimeInterval t = before - before % 1'000'000; t <= after; t += 1'000'000)
        withinRun |= members[0].timeText == FormatTimeIntervalAsDateTime(t, ZoneOffset{}).view();
    EXPECT_TRUE(withinRun) << members[0].timeText;
    // The request is used up although a site failed, because it was exchanged for a response.
    EXPECT_FALSE(fs::exists(folder_.Join("FerrioRequest.xml")));
}

TEST_F(ExchangeRoadTest, RequestsThatCannotBeReadLeaveEveryFileAsItWas) {
    const struct {
        const char* what;
        std::string request;
        // The part of the message after "cannot be read: ", without the closing line break.
        std::string error;
    } cases[] = {
        {"a response in place of the request",
         "<?xml "
         "version=\"1.0\"?><FerrioResponse><Sites></Sites><WebUISites></WebUISites></"
         "FerrioResponse>",
         "It is not a Ferrio request: its root element is not FerrioRequest."},
        {"an empty request", "", "The text is not well-formed XML."},
        {"text that is not XML", "FerrioRequest", "The text is not well-formed XML."},
        {"a version that is no number",
         "<FerrioRequest><Sites><Site><URL>http://s/</URL><Version>x</Version></Site></Sites>"
         "<WebUISites></WebUISites></FerrioRequest>",
         "not a numeral"},
        {"bytes that are not UTF-8", "<FerrioRequest>\x80\xff",
         "It is not text: line 1 is not in UTF-8, nor in an encoding that a byte-order mark "
         "names."},
    };
    // Written once for all the cases, so a run that touched it would also show in the cases that
    // follow.
    WriteEarlierResponse();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(folder_.Join("FerrioRequest.xml")) << c.request;
        const ProgramResult result = folder_.Run({"-cligather", "-no-usehttps"});
        EXPECT_EQ(result.exitCode, 1);
        // Compares the whole error output and not a part of it, so a second message or a stray
        // line fails the test too.
        EXPECT_EQ(result.err, "ERROR: Execution Terminated.\nERROR: The request file " +
                                  folder_.Join("FerrioRequest.xml").string() +
                                  " cannot be read: " + c.error + "\n");
        EXPECT_EQ(ReadWholeFile(folder_.Join("FerrioRequest.xml")), c.request);
        EXPECT_EQ(EarlierResponse(), "response of an earlier run");
    }
}

TEST_F(ExchangeRoadTest, AnEmptyRequestGivesAResponseWithoutMembers) {
    // Asking for no sites counts as a success: the run ends with 0, the response is written with
    // no members in it, and the request is used up as after any exchange.
    WriteRequest({});
    WriteEarlierResponse();
    const ProgramResult result = folder_.Run({"-cligather"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out.ends_with("Operation successfully completed.\n")) << result.out;
    EXPECT_TRUE(ReadResponseMembers(folder_.Join("FerrioResponse")).empty());
    EXPECT_FALSE(fs::exists(folder_.Join("FerrioRequest.xml")));
}

// When every site failed there is nothing to deliver: the earlier response and the
// request stay, and the temporary folder leaves nothing behind.
TEST_F(ExchangeRoadTest, AGatherThatFailsPartWayKeepsTheEarlierResponse) {
    const ContentSite site{
        .path = "/site", .version = 3, .files = {{"big.bin", std::string(100'000, 'b')}}};
    content_.Publish(site);
    // Replaces the answer for the full-site path alone; the other paths that Publish set up still
    // answer, so the gather gets as far as the archive before it fails.
    server_.ServeCloseEarly(testing_support::FullSitePathOf(site), 1'000'000, 40'000);
    std::vector<std::string> twelve;
    // Eleven missing sites. The second case puts /site in front of them, which makes the twelve
    // failures.
    for (int i = 1; i <= 11; ++i) twelve.push_back(content_.Url("/missing" + std::to_string(i)));
    const struct {
        const char* what;
        std::vector<std::string> sites;
        // How many failures the message spells out. Twelve failures give ten entries and the line
        // "... and 2 more sites.", which holds no " - Reason: " and so is not counted.
        std::size_t named;
    } cases[] = {
        {"the server closes mid-archive", {content_.Url("/site")}, 1},
        {"twelve failures name ten",
         [&] {
             // Extends a copy, so the shared list stays at eleven.
             std::vector<std::string> all = twelve;
             all.insert(all.begin(), content_.Url("/site"));
             return all;
         }(),
         10},
    };
    // The relative "work" given to -temp means this folder inside the tool folder.
    fs::create_directory(folder_.Join("work"));
    WriteEarlierResponse();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRequest(c.sites);
        // Kept per case, because each case writes a different request and the run must leave
        // exactly that one in place.
        const std::string request = ReadWholeFile(folder_.Join("FerrioRequest.xml"));
        const ProgramResult result = folder_.Run({"-cligather", "-no-usehttps", "-temp", "work"});
        EXPECT_EQ(result.exitCode, 1);
        // The error ends the progress dot's pending line first.
        ASSERT_TRUE(result.err.starts_with("\n" + std::string(kNoResponseIntroduction)))
            << result.err;
        std::size_t named = 0;
        // Counts the entries by the text that each of them holds once. The step of one moves past
        // the match just found; without it find would return the same position forever.
        for (std::size_t at = 0; (at = result.err.find(" - Reason: ", at)) != std::string::npos;
             ++at) {
            ++named;
        }
        EXPECT_EQ(named, c.named) << result.err;
        EXPECT_EQ(EarlierResponse(), "response of an earlier run");
        EXPECT_EQ(ReadWholeFile(folder_.Join("FerrioRequest.xml")), request);
        EXPECT_TRUE(EntryNames(folder_.Join("work")).empty());
        for (const std::string& name : EntryNames(folder_.Path()))
            EXPECT_FALSE(name.starts_with("archive_") || name.ends_with(".TMP")) << name;
    }
}

// A request names its sites by URL alone.
TEST_F(ExchangeRoadTest, VerboseMessagesNameTheSiteByItsURL) {
    content_.Publish(ContentSite{.path = "/empty", .version = 0});  // answers with nothing
    const std::string url = content_.Url("/empty");
    WriteRequest({url});
    const ProgramResult result = folder_.Run({"-cligather", "-no-usehttps", "-verbose"});
    // A site that has nothing to return is not a failure, so the run still ends with 0.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Each line is looked for on its own, so neither their order nor what is printed between them
    // matters.
    for (const std::string& line :
         {"Gathering site [" + url + "]\n", "No contents returned for site [" + url + "].\n"}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\nnot in\n" << result.out;
    }
}

TEST_F(ExchangeRoadTest, TheTemporaryFolderLiesInTheTemporaryRoot) {
    content_.Publish(ContentSite{.path = "/site", .version = 3});
    WriteRequest({content_.Url("/site")});
    fs::create_directory(folder_.Join("work"));
    const ProgramResult result =
        folder_.Run({"-cligather", "-no-usehttps", "-temp", "work", "-debug"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The -debug option makes the program write this log, the one place where the path of the
    // temporary folder can be read after the run has removed it.
    const std::string debugLog = ReadWholeFile(folder_.Join("FerrioDebugOut.txt"));
    // The closing slash ends the match at a whole folder name, so a neighbour such as "work2"
    // would not pass for "work".
    EXPECT_NE(debugLog.find("temp folder=" + folder_.Join("work").string() + "/"),
              std::string::npos)
        << debugLog;
    EXPECT_TRUE(EntryNames(folder_.Join("work")).empty());
    EXPECT_EQ(MemberNames(ReadResponseMembers(folder_.Join("FerrioResponse"))),
              std::vector<std::string>{MirrorArchiveName(content_.Url("/site"))});
}

TEST_F(ExchangeRoadTest, TheProxyCredentialsReachTheProxyAndNoLog) {
    content_.Publish(ContentSite{.path = "/site", .version = 3});
    WriteRequest({content_.Url("/site")});
    LoopbackForwardProxy proxy("user", "secret");
    // With -debug the debug log is written as well, so the search for the password below covers
    // it.
    const ProgramResult result =
        folder_.Run({"-cligather", "-no-usehttps", "-debug", "-proxy",
                     "user:secret@127.0.0.1:" + std::to_string(proxy.Port())});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(MemberNames(ReadResponseMembers(folder_.Join("FerrioResponse"))),
              std::vector<std::string>{MirrorArchiveName(content_.Url("/site"))});
    const auto seen = proxy.SeenCredentials();
    // Without this check the loop below would pass when no credentials had arrived at all.
    ASSERT_FALSE(seen.empty());
    for (const auto& credentials : seen) {
        EXPECT_EQ(credentials.user, "user");
        EXPECT_EQ(credentials.password, "secret");
    }
    // The content server was really asked, so the proxy did more than take the credentials.
    EXPECT_FALSE(server_.Requests().empty());
    // Searches both console streams and the logs for the password alone; the user name is not
    // checked.
    EXPECT_EQ(EverythingLogged(folder_, result).find("secret"), std::string::npos);
}

// Every file under the folder, by its path below it.
std::vector<std::string> FilesUnder(const fs::path& folder) {
    // Folders are left out, so an empty one does not show here; EntryNames is used where a
    // leftover folder matters. The result is sorted because directory iteration has no fixed
    // order.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What a run killed part-way was writing lies in its held working folder, so that the
// next run removes it, and nothing else.
TEST_F(ExchangeRoadTest, WhatAKilledGatherWasWritingGoesWithTheNextRun) {
    // Both cases publish at the same path, so one URL, and the member name made from it, serves
    // for both.
    const std::string url = content_.Url("/site");
    const struct {
        const char* what;
        ContentSite site;
        std::string killedAt;  // the run is killed as it opens a path holding this
    } cases[] = {
        {"while a diff is expanded",
         ContentSite{.path = "/site", .version = 3, .diffAvailability = "11"}, "/__diffsite2"},
        {"while the response is written", ContentSite{.path = "/site", .version = 3},
         "/" + MirrorArchiveName(url)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        content_.Publish(c.site);
        // A tool folder for each case instead of folder_, so that neither the leftovers nor the
        // environment of one killed run can reach the next case.
        ToolFolder folder;
        std::ofstream(folder.Join("FerrioRequest.xml")) << RequestText({url});
        const fs::path work = folder.Join("work");
        fs::create_directory(work);
        // Not ours.
        std::ofstream(work / "corA1B2.TMP") << "someone's";
        std::ofstream(work / "notes.txt") << "mine";
        // The dynamic loader puts this library ahead of the program's other ones, so its versions
        // of the calls are used. The variable below tells it at which path to kill.
        folder.AddEnvironment(std::string("LD_PRELOAD=") + FERRIO_CALL_FAULT_PRELOAD);
        folder.AddEnvironment("FERRIO_TEST_OPEN_KILLS=" + c.killedAt);

        // Both runs get the same arguments: the second must use the same temporary root to come
        // across what the first left there.
        const std::vector<std::string> arguments = {"-cligather", "-no-usehttps", "-temp", "work"};
        const ProgramResult killed = folder.Run(arguments);

        // The usual exit code for a process ended by a signal; SIGKILL is 9 on Linux, so 137. That
        // signal cannot be caught, so the program had no chance to tidy up. The rest of the test
        // means nothing unless the kill took place.
        ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.out << killed.err;
        // Killed with a temporary file open, which lies in a working folder.
        std::vector<std::string> partial;
        // The paths are relative to work, so a file in a working folder begins with that folder's
        // name, while one lying directly in work would show its bare name and fail the check
        // below.
        for (const std::string& file : FilesUnder(work)) {
            if (file.ends_with(".TMP") && file != "corA1B2.TMP") partial.push_back(file);
        }
        // An empty list would let the loop below pass without checking anything.
        EXPECT_FALSE(partial.empty());
        for (const std::string& file : partial)
            EXPECT_TRUE(file.starts_with("ferrio-work-")) << file;

        // Must come before the second run, which would otherwise be killed at the same path.
        folder.ForgetEnvironment();
        const ProgramResult next = folder.Run(arguments);

        // No new request was written, so this also shows that the killed run left its request in
        // place.
        EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
        // Exactly the two foreign files remain. corA1B2.TMP shows that the ending alone does not
        // mark a file for removal.
        EXPECT_EQ(EntryNames(work), (std::vector<std::string>{"corA1B2.TMP", "notes.txt"}));
        EXPECT_EQ(ReadWholeFile(work / "corA1B2.TMP"), "someone's");
        EXPECT_EQ(MemberNames(ReadResponseMembers(folder.Join("FerrioResponse"))),
                  std::vector<std::string>{MirrorArchiveName(url)});
        for (const std::string& name : EntryNames(folder.Path()))
            EXPECT_FALSE(name.ends_with(".TMP") || name.starts_with("ferrio-")) << name;
    }
}

// A path of the server's file list that cannot name a file is told with the list's entry.
TEST_F(ExchangeRoadTest, AnIllegalPathOfTheFileListIsNamedWithWhy) {
    // The bad path reaches the program through the file list of an otherwise ordinary site. The
    // message tells it in two parts, split after the last slash: "tools/a:b/" and "c.txt".
    content_.Publish(
        ContentSite{.path = "/site",
                    .version = 3,
                    .nonClientFiles = {{"NONCLIENTFILEPATH", "tools/a:b/c.txt", "tool"}}});
    const std::string url = content_.Url("/site");
    WriteRequest({url});

    const ProgramResult result = folder_.Run({"-cligather", "-no-usehttps"});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(
        result.err.find(url + " - Reason: The site's file list names the file \"c.txt\" in the "
                              "folder \"tools/a:b/\", which cannot name a file in the site's "
                              "folder: illegal file name."),
        std::string::npos)
        << result.err;
}

// The list announces 7 bytes; the full site served instead unpacks to 32 MiB of zeros
// from a few tens of kilobytes, in a file that the list does not name (one it names is
// refused by its listed size before its bytes).
TEST_F(ExchangeRoadTest, AFullSiteThatUnpacksFarBeyondItsListIsRefusedAndLeavesNothing) {
    // Three bytes and four bytes make the 7 bytes in 2 files that the message quotes.
    const ContentSite site{
        .path = "/123456789", .version = 3, .files = {{"a.txt", "abc"}, {"docs/b.txt", "defg"}}};
    content_.Publish(site);
    // 32 << 20 is 33'554'432 bytes, far above the limit of 1'050'631 that the message names.
    const std::string bomb = testing_support::CompressSC001(
        testing_support::MakeMemberArchive({{"zeros.bin", std::string(32u << 20, '\0')}}));
    // These two checks guard the setup: the archive must be small as sent, and even the limit for
    // an empty list must lie below its unpacked size, or the refusal would prove nothing.
    ASSERT_LT(bomb.size(), 100'000u);
    ASSERT_LT(FullSiteByteLimit(STDFileList()), 32u << 20);
    // Only the archive is replaced; the file list still describes the two small files.
    server_.ServeBytes(testing_support::FullSitePathOf(site), bomb);
    WriteRequest({content_.Url(site.path)});
    // A temporary root of its own, outside the tool folder, so that the last check can demand that
    // it be entirely empty.
    testing_support::ScratchDirectory temporary;

    const ProgramResult result =
        folder_.Run({"-cligather", "-no-usehttps", "-temp", temporary.Path().string()});

    EXPECT_EQ(result.exitCode, 1);
    // 7 bytes, 2 records and the margin.
    EXPECT_NE(result.err.find(content_.Url(site.path) + " - Reason: The full-site archive " +
                              server_.Url(testing_support::FullSitePathOf(site)) +
                              " unpacks to more than 1050631 bytes, the most that the site's "
                              "file list allows for its 2 files of 7 bytes.\n"),
              std::string::npos)
        << result.err;
    // No earlier response was put there, so a file of this name could only come from this run.
    EXPECT_FALSE(fs::exists(folder_.Join("FerrioResponse")));
    EXPECT_TRUE(fs::exists(folder_.Join("FerrioRequest.xml")));
    EXPECT_TRUE(fs::is_empty(temporary.Path()));
}

}  // namespace
