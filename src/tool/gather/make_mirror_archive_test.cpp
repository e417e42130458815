/*
 * Runs MakeMirrorArchive against a loopback content server and checks the archive, the requests,
 * the messages and what stays on disk. A test describes a ContentSite, publishes it through sites_
 * and calls the fixture's Gather, which builds the settings around one scratch directory. Failure
 * tests then replace single answers on server_, so publishing has to come before the replacement
 * and is repeated for each row to restore the good answers. ParseArchive reads the results back
 * without the project's own archive reader, so an error shared by writer and reader would still
 * show.
 */
#include "tool/gather/make_mirror_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "foundation/errors/failure_context.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "history/toollog/tool_logger.h"
#include "net/curl/curl_error.h"
#include "net/http/unexpected_http_response.h"
#include "testing/content_site_fixture.h"
#include "testing/file_bytes.h"
#include "testing/log_capture.h"
#include "testing/loopback_content_server.h"
#include "testing/loopback_forward_proxy.h"
#include "testing/member_archive_bytes.h"
#include "testing/scratch_directory.h"
#include "tool/gather/gather_names.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ContentSite;
using testing_support::ContentSiteFixture;
using testing_support::EntryNames;
using testing_support::LoopbackContentServer;
using testing_support::ReadBytes;
using testing_support::RecordedRequest;
using testing_support::ScratchDirectory;

// The defaulted comparison lets whole vectors of members be compared in one expectation, covering
// names, contents and order together.
struct Member {
    std::string name;
    std::string content;
    bool operator==(const Member&) const = default;
};

// The members of a member archive, read here independently of the archive reader so
// that names are seen exactly as written ("\" included).
std::vector<Member> ParseArchive(const std::string& bytes) {
    std::vector<Member> members;
    std::size_t at = 0;
    // at() throws when the archive ends too early, so a short archive fails the test instead of
    // reading past the string.
    const auto byte = [&]() { return static_cast<unsigned char>(bytes.at(at++)); };
    for (;;) {
        unsigned char type = byte();
        // A '2' stands in front of the actual type byte, which is read next and checked in its
        // place.
        if (type == '2') type = byte();
        if (type != '_' && type != '1') throw std::runtime_error("bad member type");
        // Counts the name with its closing NUL: "a.txt" has the field 6, five characters and the
        // NUL at offset 5. A field of 0 is the end record.
        const std::size_t nameField = byte();
        if (nameField == 0) break;
        Member member{bytes.substr(at, nameField - 1), ""};
        if (bytes.at(at + nameField - 1) != '\0') throw std::runtime_error("name not ended");
        at += nameField;
        // Skips a field that begins with its own length. The right side of += is evaluated first,
        // so the skip starts behind the length byte that byte() has just consumed.
        at += byte();
        std::uint64_t size = 0;
        // Little-endian, eight bytes for type '1' and four for '_'. The bytes 2C 01 00 00 give 44
        // + 1 * 256 = 300.
        for (int i = 0; i < (type == '1' ? 8 : 4); ++i) size |= std::uint64_t{byte()} << (8 * i);
        // substr() quietly returns less when the string ends early, so the next line compares the
        // lengths.
        member.content = bytes.substr(at, size);
        if (member.content.size() != size) throw std::runtime_error("member cut short");
        at += size;
        members.push_back(std::move(member));
    }
    // The end record must be the last thing in the archive; leftover bytes would mean that the
    // writer added something after it.
    if (at != bytes.size()) throw std::runtime_error("bytes after the end record");
    return members;
}

std::vector<std::string> Names(const std::vector<Member>& members) {
    std::vector<std::string> names;
    for (const Member& member : members) names.push_back(member.name);
    return names;
}

// The pointer leads into the vector passed in, which therefore has to outlive it; null when no
// member has the name.
const Member* Find(const std::vector<Member>& members, std::string_view name) {
    const auto found = std::find_if(members.begin(), members.end(),
                                    [&](const Member& member) { return member.name == name; });
    return found == members.end() ? nullptr : &*found;
}

// Keeps the order in which the server recorded the requests, so a comparison also checks the
// sequence of downloads.
std::vector<std::string> Targets(const std::vector<RecordedRequest>& requests) {
    std::vector<std::string> targets;
    for (const RecordedRequest& request : requests) targets.push_back(request.target);
    return targets;
}

// Stops the gather once the predicate holds.
class PredicateInterruptor : public Interruptor {
public:
    void CheckInterrupt() override {
        // Tested for being set first, because calling an empty std::function throws
        // std::bad_function_call.
        if (stopWhen && stopWhen()) throw StopRequest();
    }
    std::function<bool()> stopWhen;
};

// What the run prints on standard output, after ending a progress line that an earlier
// gather left pending. Exceptions of the run pass on once the capture has ended.
std::string ConsoleOutputOf(const std::function<void()>& run) {
    PrintConsoleMessage("");
    ::testing::internal::CaptureStdout();
    try {
        run();
    } catch (...) {
        // The capture has to be ended on this path too: GoogleTest allows one capture of standard
        // output at a time, and a later test would fail to start its own.
        static_cast<void>(::testing::internal::GetCapturedStdout());
        throw;
    }
    return ::testing::internal::GetCapturedStdout();
}

// Fixed proxy settings. The fixture's noProxy_ has an empty host and port 0 and serves the gathers
// that name no proxy.
class TestProxy : public ProxyInfo {
public:
    TestProxy(std::string host, std::uint32_t port, std::string user, std::string password)
        : host_(std::move(host)),
          port_(port),
          user_(std::move(user)),
          password_(std::move(password)) {}
    std::string GetProxyHost() const override { return host_; }
    std::string GetProxyUser() const override { return user_; }
    std::string GetProxyPassword() const override { return password_; }
    std::uint32_t GetProxyPort() const override { return port_; }
    std::string GetProxyAuthMethods() const override { return "basic"; }
    std::string GetProxyExceptionList() const override { return {}; }
    bool UseProxyForDownstream() const override { return true; }
    bool UseProxySecureTunnel() const override { return false; }

private:
    std::string host_;
    std::uint32_t port_;
    std::string user_;
    std::string password_;
};

// The site of the examples: version 10, diffs from versions 9 and 7.
ContentSite ExampleSite() {
    // One non-client file of each kind, so both branches of FetchNonClientFiles run. In "101" the
    // characters stand for versions 9, 8 and 7, with the middle one not available.
    return ContentSite{
        .path = "/123456789",
        .version = 10,
        .files = {{"readme.txt", "site readme"}, {"fixlets/a.fxf", "fixlet a"}},
        .nonClientFiles = {{"NONCLIENTFILE", "server.dat", "server only"},
                           {"NONCLIENTFILEPATH", "tools/sub/c.txt", "tool c"}},
        .diffAvailability = "101",
    };
}

// Gives each test its own folders, server and sites. Archives and temporary files are kept in
// separate folders, so either can be checked for leftovers alone.
class MakeMirrorArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Unpacking digests the files, so the crypto library is set up before a gather runs.
        InitializeCrypto(CryptoMode::Normal);
        fs::create_directories(temporaryRoot_);
        fs::create_directories(archives_);
    }

    // What a test may vary, with defaults for a quiet first gather. Both pointers are borrowed: a
    // null siteFolder unpacks into the temporary folder, and a null proxy selects noProxy_.
    struct Options {
        std::uint32_t clientVersion = 0;
        GatherVerbose verbose = GatherVerbose::Off;
        GatherDebug debug = GatherDebug::Off;
        const FileLocation* siteFolder = nullptr;
        std::string siteName = "Example";
        const ProxyInfo* proxy = nullptr;
    };

    // Gathers the site at the path; the gathered version starts at the client's.
    std::uint32_t Gather(std::string_view path, const Options& options) {
        // Starting from the client's version makes an early return visible: the value comes back
        // unchanged, whereas a written archive sets the site's version.
        std::uint32_t gathered = options.clientVersion;
        FileLocation temporaryRoot(temporaryRoot_.string());
        // The settings keep a reference to the proxy, so it must be an object that outlives the
        // call; noProxy_ is a member of the fixture for this reason.
        const GatherSettings settings{.proxy = options.proxy ? *options.proxy : noProxy_,
                                      .verbose = options.verbose,
                                      .debug = options.debug,
                                      .temporaryRoot = std::move(temporaryRoot)};
        // No claims are passed, so a second gather of the same URL simply replaces the archive.
        MakeMirrorArchive(gathered, options.siteName, server_.Url(path), settings,
                          options.siteFolder, FileLocation(archives_.string()), interruptor_,
                          options.clientVersion);
        return gathered;
    }
    std::string ArchivePath(std::string_view path) const {
        // The archive's name is made from the site's URL; the site name given in the options plays
        // no part in it.
        return (archives_ / MirrorArchiveName(server_.Url(path))).string();
    }
    // Nothing may be left in the temporary root, whatever the outcome.
    void ExpectNoTemporaryLeft() const {
        EXPECT_EQ(EntryNames(temporaryRoot_), std::vector<std::string>{});
    }

    // Declared before the two paths below, which are built from it; in the same way server_ comes
    // before sites_.
    ScratchDirectory scratch_;
    fs::path temporaryRoot_ = scratch_.Path() / "temp";
    fs::path archives_ = scratch_.Path() / "archives";
    LoopbackContentServer server_;
    ContentSiteFixture sites_{server_};
    PredicateInterruptor interruptor_;
    TestProxy noProxy_{"", 0, "", ""};
};

// Follows one complete gather from the archive's members to the headers of its requests.
TEST_F(MakeMirrorArchiveTest, GathersTheSiteIntoItsMirrorArchive) {
    const ContentSite site = ExampleSite();
    sites_.Publish(site);
    EXPECT_EQ(Gather(site.path, {}), 10u);

    EXPECT_EQ(EntryNames(archives_),
              std::vector<std::string>{MirrorArchiveName(server_.Url(site.path))});
    const std::vector<Member> members = ParseArchive(ReadBytes(ArchivePath(site.path)));
    ASSERT_FALSE(members.empty());
    // The manifest is the first member and holds three lines: 0, the site's version and its URL.
    EXPECT_EQ(members[0], (Member{"Manifest", "0\n10\n" + server_.Url(site.path) + "\n"}));
    // The site folder in listing order, folders followed by their contents.
    EXPECT_EQ(Names(members),
              (std::vector<std::string>{"Manifest", "__alldiffs", "__diffsite7", "__diffsite9",
                                        "__fullsite", "__sdirlist", "__sdirlistc", "fixlets\\/",
                                        "fixlets\\a.fxf", "readme.txt", "server.dat", "tools\\/",
                                        "tools\\sub\\/", "tools\\sub\\c.txt"}));
    EXPECT_EQ(Find(members, "fixlets\\a.fxf")->content, "fixlet a");
    EXPECT_EQ(Find(members, "tools\\sub\\c.txt")->content, "tool c");
    EXPECT_EQ(Find(members, "server.dat")->content, "server only");
    // The downloaded archive is packed as it came, beside the files unpacked from it.
    EXPECT_EQ(Find(members, "__fullsite")->content, testing_support::MakeMemberArchive(site.files));
    // The diffs, newest base first, uncompressed inside "__alldiffs".
    EXPECT_EQ(ParseArchive(Find(members, "__alldiffs")->content),
              (std::vector<Member>{{"__diffsite9", DiffContentOf(site, 9)},
                                   {"__diffsite7", DiffContentOf(site, 7)}}));

    const std::vector<RecordedRequest> requests = server_.Requests();
    // The list comes first because it holds the other URLs, then the full site, the non-client
    // files and the diffs from the newest base down.
    EXPECT_EQ(Targets(requests),
              (std::vector<std::string>{site.path, FullSitePathOf(site),
                                        // the list keeps its entries by name
                                        NonClientPathOf(site, site.nonClientFiles[1]),
                                        NonClientPathOf(site, site.nonClientFiles[0]),
                                        DiffPathOf(site, 9), DiffPathOf(site, 7)}));
    const auto field = [&](std::size_t index, std::string_view name) {
        return testing_support::FindField(requests[index].headers, name).value_or("(none)");
    };
    EXPECT_EQ(field(0, "x_corvane_client_site_version"), "0");
    EXPECT_EQ(field(0, "x_corvane_directory"), "signed");
    EXPECT_EQ(field(0, "x_corvane_last_server_date"), "<enterprisemirror>");
    EXPECT_EQ(field(0, "x_corvane_client_valid"), "true");
    EXPECT_EQ(field(0, "Pragma"), "no-cache");
    EXPECT_EQ(field(0, "Cache-Control"), "no-cache");
    EXPECT_EQ(field(0, "User-Agent"), "MakeMirrorArchive 9.5.13.130");
    // The full site is requested with an empty header map, so the fields of the directory request
    // must not appear here.
    EXPECT_EQ(field(1, "x_corvane_client_site_version"), "(none)");
    // Starts at 2, because only the non-client files and diffs are fetched with the file headers.
    // Their connection is compared with that of request 1, the full site's.
    for (std::size_t i = 2; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].target);
        EXPECT_EQ(field(i, "Connection"), "Keep-Alive");
        EXPECT_EQ(requests[i].connection, requests[1].connection);  // one kept-alive connection
    }
    ExpectNoTemporaryLeft();
}

// Everything a gather writes is read back and deleted by its road: waiting for the disk
// would buy nothing.
TEST_F(MakeMirrorArchiveTest, AGatherFlushesNothingToDisk) {
    const ContentSite site = ExampleSite();
    sites_.Publish(site);
    testing_support::FileCallFaults calls;
    {
        // Routes the file calls through the counting object for this block only, so the checks
        // after it use the ordinary calls again.
        const WindowsPlatform::ScopedFileSystemCalls scoped(calls);
        EXPECT_EQ(Gather(site.path, {}), 10u);
    }
    // Looking up a name that was not counted gives 0, so this line alone would also pass if
    // nothing had been gathered; the version and the archive are checked for that reason.
    EXPECT_EQ(calls.calls["FSync"], 0);
    EXPECT_EQ(EntryNames(archives_),
              std::vector<std::string>{MirrorArchiveName(server_.Url(site.path))});
}

TEST_F(MakeMirrorArchiveTest, AClientWithAnOlderVersionFetchesTheSameDiffs) {
    const ContentSite site = ExampleSite();
    sites_.Publish(site);
    // The client's version goes into the request header but does not narrow the diffs: the one
    // from version 9 is fetched although this client holds 7.
    EXPECT_EQ(Gather(site.path, {.clientVersion = 7}), 10u);

    const std::vector<RecordedRequest> requests = server_.Requests();
    EXPECT_EQ(testing_support::FindField(requests[0].headers, "x_corvane_client_site_version"),
              "7");
    const std::vector<Member> members = ParseArchive(ReadBytes(ArchivePath(site.path)));
    EXPECT_EQ(members[0].content, "0\n10\n" + server_.Url(site.path) + "\n");
    EXPECT_EQ(Names(ParseArchive(Find(members, "__alldiffs")->content)),
              (std::vector<std::string>{"__diffsite9", "__diffsite7"}));
}

TEST_F(MakeMirrorArchiveTest, DiffsFollowTheAvailabilityText) {
    struct Row {
        const char* name;
        std::uint32_t version;
        std::string availability;
        std::optional<std::string> diffBase;
        std::vector<std::string> expectedDiffs;
    };
    // In "1x01" for version 10 the characters stand for 9, 8, 7 and 6; only a '1' counts, which
    // leaves 9 and 6. For version 2, "1111" gives 1 and 0, and the other two characters are
    // ignored.
    const Row rows[] = {
        {"none available", 10, "000", std::nullopt, {}},
        {"other characters are skipped", 10, "1x01", std::nullopt, {"__diffsite9", "__diffsite6"}},
        {"no text beyond the site's own version",
         2,
         "1111",
         std::nullopt,
         {"__diffsite1", "__diffsite0"}},
        {"no diff URL at all skips the diffs", 10, "101", "", {}},
    };
    int round = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ContentSite site = ExampleSite();
        // A new path for each row gives a new URL and so a new archive name, so no row can read
        // the archive of the one before.
        site.path = "/site" + std::to_string(++round);
        site.version = row.version;
        site.diffAvailability = row.availability;
        site.diffBasePath = row.diffBase;
        sites_.Publish(site);
        testing_support::LogCapture log({"debug"});
        EXPECT_EQ(Gather(site.path, {}), row.version);
        const std::vector<Member> members = ParseArchive(ReadBytes(ArchivePath(site.path)));
        const std::vector<Member> diffs = ParseArchive(Find(members, "__alldiffs")->content);
        EXPECT_EQ(Names(diffs), row.expectedDiffs);
        for (const Member& diff : diffs) {
            // "__diffsite" is ten characters long, so what follows is the base version:
            // "__diffsite9" gives 9.
            EXPECT_EQ(diff.content, DiffContentOf(site, std::stoul(diff.name.substr(10))));
        }
        const std::vector<std::string> lines = log.Lines();
        // Exactly one line, although "101" offers two diffs: the loop over the diffs ends at the
        // first one without a URL.
        const bool skipped =
            std::count(lines.begin(), lines.end(),
                       "debug: No diff URL in the site's list; its diffs are not gathered.") == 1;
        // Only a base that is present and empty leaves the site without a diff URL; nullopt, as in
        // the other rows, does not.
        EXPECT_EQ(skipped, row.diffBase && row.diffBase->empty());
    }
}

// Two different answers lead to the same result, no archive and an unchanged version: an empty
// body, and a body that is not a compressed list.
TEST_F(MakeMirrorArchiveTest, NothingNewOrNotReadyWritesNoArchive) {
    ContentSite current = ExampleSite();
    current.path = "/current";
    sites_.Publish(current);
    ContentSite empty = ExampleSite();
    empty.path = "/empty";
    empty.version = 0;  // answers every client with nothing
    sites_.Publish(empty);
    server_.ServeBytes("/page", "<html><body>Maintenance</body></html>",
                       {.contentType = "text/html"});

    // The detail says what the site sent, not only the class of the failure it caused.
    const std::string notReady =
        "The site does not appears to be ready yet. Detail: the "
        "directory list that " +
        server_.Url("/page") +
        " sent is not a compressed file (it does not start with "
        "\"##SC001\").\n";
    struct Row {
        const char* name;
        std::string path;
        std::uint32_t clientVersion;
        GatherVerbose verbose;
        std::string expectedOutputStart;
    };
    // The verbose message needs both verbose output and a client version of 0. The first two rows
    // each lack one of them and expect silence; the third has both. The HTML page is reported even
    // without verbose output.
    const Row rows[] = {
        {"held version, verbose", "/current", 10, GatherVerbose::On, ""},
        {"first gather, quiet", "/empty", 0, GatherVerbose::Off, ""},
        {"first gather, verbose", "/empty", 0, GatherVerbose::On,
         "No contents returned for site [Example].\n"},
        {"an HTML page", "/page", 0, GatherVerbose::Off, notReady},
        {"an HTML page to a client with a version", "/page", 4, GatherVerbose::Off, notReady},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::uint32_t gathered = 0;
        const std::string output = ConsoleOutputOf([&] {
            gathered =
                Gather(row.path, {.clientVersion = row.clientVersion, .verbose = row.verbose});
        });
        EXPECT_EQ(gathered, row.clientVersion);
        // An empty expectation means that nothing at all may be printed; otherwise only the start
        // of the output is compared.
        if (row.expectedOutputStart.empty()) {
            EXPECT_EQ(output, "");
        } else {
            EXPECT_EQ(output.substr(0, row.expectedOutputStart.size()), row.expectedOutputStart);
        }
        EXPECT_EQ(EntryNames(archives_), std::vector<std::string>{});
        ExpectNoTemporaryLeft();
    }
}

// The 1,001 added files and the two of the example site exceed the limit of 1,000. The notice must
// come before the progress dot.
TEST_F(MakeMirrorArchiveTest, ALargeListPrintsItsNoticeAndDots) {
    ContentSite site = ExampleSite();
    // Without non-client files there are fewer requests that could add dots, so the expected
    // output ends with the single dot printed before the full site is fetched.
    site.nonClientFiles.clear();
    for (int i = 0; i < 1001; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        site.files.push_back({name, "x"});
    }
    sites_.Publish(site);
    EXPECT_EQ(ConsoleOutputOf([&] { EXPECT_EQ(Gather(site.path, {}), 10u); }),
              " This site contains more than 1,000 files. Gathering this site may take time. "
              "Please wait.\n.");
}

TEST_F(MakeMirrorArchiveTest, TheSiteFolderGivenIsEmptiedAndStays) {
    const fs::path root = scratch_.Path() / "sites";
    // An old folder and an old file inside the chosen folder must disappear, while the file beside
    // it shows that the emptying does not reach the parent.
    fs::create_directories(root / "Chosen" / "old");
    testing_support::WriteBytes((root / "Chosen" / "stale.txt").string(), "stale");
    testing_support::WriteBytes((root / "Other.txt").string(), "another site's");
    const FileLocation folder((root / "Chosen").string());
    const ContentSite site = ExampleSite();
    sites_.Publish(site);

    // The folder is the one given, whatever the site's name.
    EXPECT_EQ(Gather(site.path, {.siteFolder = &folder}), 10u);
    // Neither "old" nor "stale.txt" is left. Both forms of the list were moved here from the
    // temporary folder, and the compressed diffs stay beside "__alldiffs".
    EXPECT_EQ(EntryNames(root / "Chosen"),
              (std::vector<std::string>{"__alldiffs", "__diffsite7", "__diffsite9", "__fullsite",
                                        "__sdirlist", "__sdirlistc", "fixlets", "readme.txt",
                                        "server.dat", "tools"}));
    EXPECT_EQ(EntryNames(root), (std::vector<std::string>{"Chosen", "Other.txt"}));
    EXPECT_EQ(ReadBytes((root / "Other.txt").string()), "another site's");
    ExpectNoTemporaryLeft();
}

// The full site is unpacked while it arrives, unless a member meets a file of the gather's
// own: then it is unpacked from the complete file as it always was. A member over the
// list replaces it; one over the full site, which that unpacking reads, cannot be opened.
TEST_F(MakeMirrorArchiveTest, MembersNamedAsTheGathersOwnFilesAreUnpackedAsBefore) {
    // Each call publishes and gathers under the same path, so a later archive replaces the earlier
    // one; the parsed members are returned by value and are not affected by that.
    const auto gather = [&](const std::vector<testing_support::ContentSiteFile>& extraFiles) {
        ContentSite site = ExampleSite();
        site.files.insert(site.files.end(), extraFiles.begin(), extraFiles.end());
        sites_.Publish(site);
        EXPECT_EQ(Gather(site.path, {}), 10u);
        return ParseArchive(ReadBytes(ArchivePath(site.path)));
    };
    // The plain case first, as the reference: without a clash of names, the members and the
    // downloaded archive are both intact.
    const std::vector<Member> ordinary = gather({});
    EXPECT_EQ(Find(ordinary, "fixlets\\a.fxf")->content, "fixlet a");
    EXPECT_EQ(Find(ordinary, "__fullsite")->content,
              testing_support::MakeMemberArchive(ExampleSite().files));

    const std::vector<Member> overList = gather({{"__sdirlist", "member over the list"}});
    EXPECT_EQ(Find(overList, "fixlets\\a.fxf")->content, "fixlet a");
    // The member's content, not the directory list, ends up in the archive. The gather still
    // finishes, because the list had already been read into memory when the full site was
    // unpacked.
    EXPECT_EQ(Find(overList, "__sdirlist")->content, "member over the list");

    // Caught by hand instead of with EXPECT_THROW, so that the code and the path can be checked. A
    // file error is not damage, so it arrives without the sentence about a damaged file.
    try {
        gather({{"__fullsite", "member over the full site"}});
        ADD_FAILURE() << "no error";
    } catch (const FileIOError& error) {
        EXPECT_EQ(error.GetErrorCode(), 32u);
        EXPECT_TRUE(error.GetFirstPath().ends_with("/__fullsite")) << error.GetFirstPath();
    }
    ExpectNoTemporaryLeft();
}

// Breaks the gather at different steps, from the full site to the last diff, and expects the same
// state on disk each time.
TEST_F(MakeMirrorArchiveTest, AFailedGatherLeavesTheEarlierArchiveAndNoTemporaryFile) {
    const ContentSite site = ExampleSite();
    struct Row {
        const char* name;
        std::function<void()> breakSite;
        std::function<void()> expectThrow;
    };
    const auto gather = [&] { Gather(site.path, {}); };
    // Each row pairs a broken answer with the exception it must raise. Transfer and status errors
    // pass on as they are, whereas content that cannot be expanded or unpacked arrives as
    // FailureInContext.
    const Row rows[] = {
        {"the server closes mid-archive",
         [&] { server_.ServeCloseEarly(FullSitePathOf(site), 1'000'000, 300'000); },
         [&] { EXPECT_THROW(gather(), curl::Error); }},
        {"a non-client file is missing",
         [&] {
             server_.ServeBytes(NonClientPathOf(site, site.nonClientFiles[1]), "gone",
                                {.status = 404});
         },
         [&] { EXPECT_THROW(gather(), UnexpectedHTTPResponse); }},
        {"a diff that is not compressed",
         [&] { server_.ServeBytes(DiffPathOf(site, 7), "plain diff"); },
         [&] { EXPECT_THROW(gather(), FailureInContext); }},
        {"a full site that is no archive",
         [&] { server_.ServeBytes(FullSitePathOf(site), std::string(64, '\x7f')); },
         [&] { EXPECT_THROW(gather(), FailureInContext); }},
        {"the gather is stopped",
         [&] {
             server_.ServeStall(FullSitePathOf(site), 1'000'000, 1000);
             // Becomes true once the latest request is the one for the full site, so the stop
             // falls into the stalled download and not before it.
             interruptor_.stopWhen = [&] {
                 const auto requests = server_.Requests();
                 return !requests.empty() && requests.back().target == FullSitePathOf(site);
             };
         },
         [&] { EXPECT_THROW(gather(), StopRequest); }},
    };
    const std::string earlier = ArchivePath(site.path);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Restores the answers that the previous row replaced; it has to run before breakSite, or
        // it would undo this row's fault.
        sites_.Publish(site);
        // Recognisable bytes under the name the gather would write, so a replaced or truncated
        // archive shows in the comparison below.
        testing_support::WriteBytes(earlier, "the earlier archive");
        row.breakSite();
        row.expectThrow();
        // The predicate set by a row must not stop the gather of another.
        interruptor_.stopWhen = nullptr;
        EXPECT_EQ(ReadBytes(earlier), "the earlier archive");
        EXPECT_EQ(EntryNames(archives_),
                  std::vector<std::string>{fs::path(earlier).filename().string()});
        ExpectNoTemporaryLeft();
    }
}

// A file of the site that arrives cut short or altered is named by its URL and said to
// be damaged, with what is wrong with it; no archive is written.
TEST_F(MakeMirrorArchiveTest, ADamagedFileOfTheSiteIsNamedByItsURL) {
    const ContentSite site = ExampleSite();
    sites_.Publish(site);
    // The compressed files exactly as the site serves them, from a first gather.
    const FileLocation kept((scratch_.Path() / "kept").string());
    // An ASSERT, because the altered and cut inputs below are made from the files of this gather;
    // without them the rows would mean nothing.
    ASSERT_EQ(Gather(site.path, {.siteFolder = &kept}), 10u);
    const std::string list = ReadBytes((scratch_.Path() / "kept" / "__sdirlistc").string());
    const std::string diff = ReadBytes((scratch_.Path() / "kept" / "__diffsite9").string());
    const std::string plainFullSite = testing_support::MakeMemberArchive(site.files);
    const std::string fullSite = testing_support::CompressedArchiveBytes(plainFullSite);
    // The rows below expect an empty archive folder, so the archive of the successful gather has
    // to go first.
    fs::remove(ArchivePath(site.path));

    // The last byte belongs to the zlib stream's check of the data.
    const auto altered = [](std::string bytes) {
        // Flips a single bit and keeps the length, so the data expands completely and only the
        // final check fails.
        bytes.back() = static_cast<char>(bytes.back() ^ 0x01);
        return bytes;
    };
    const auto cut = [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); };
    const std::string incorrectCheck = "zlib error: incorrect data check";
    const std::string cutShort = "zlib error: buffer error";
    // A plain full site has no check of its own: its files are held to the site's list.
    std::vector<testing_support::ContentSiteFile> alteredFiles = site.files;
    // Turns "fixlet a" into "fixlet b". The length stays 8, so the size check passes and the
    // digest has to find the change.
    alteredFiles[1].content[7] = 'b';
    std::vector<testing_support::ContentSiteFile> longerFiles = site.files;
    // Nine bytes against the listed eight: refused by size before anything is digested, hence the
    // different message in its row.
    longerFiles[1].content += "!";
    const std::string alteredMember = "its member \"fixlets/a.fxf\" has the SHA-1 " +
                                      testing_support::SHA1Hex(alteredFiles[1].content) +
                                      ", where the site's file list gives " +
                                      testing_support::SHA1Hex(site.files[1].content);
    struct Row {
        const char* name;
        std::string path;
        std::string bytes;
        std::string file;
        std::string reason;
    };
    // The list cut to 10 bytes still has the whole seven-character "##SC001", so it counts as
    // damaged and not as a site that is not ready. In the compressed full site with an altered
    // file, the compression is made over the altered bytes and its check passes; only the site's
    // list reveals the change.
    const Row rows[] = {
        {"directory list, altered", site.path, altered(list), "directory list file",
         incorrectCheck},
        {"directory list, cut", site.path, cut(list), "directory list file", cutShort},
        {"directory list, header cut", site.path, list.substr(0, 10), "directory list file",
         "no more data"},
        {"compressed full site, altered", FullSitePathOf(site), altered(fullSite), "full site file",
         incorrectCheck},
        {"compressed full site, cut", FullSitePathOf(site), cut(fullSite), "full site file",
         cutShort},
        {"plain full site, cut", FullSitePathOf(site), cut(plainFullSite), "full site file",
         "no more data"},
        {"plain full site, a file altered", FullSitePathOf(site),
         testing_support::MakeMemberArchive(alteredFiles), "full site file", alteredMember},
        {"compressed full site, a file altered", FullSitePathOf(site),
         testing_support::CompressedArchiveBytes(testing_support::MakeMemberArchive(alteredFiles)),
         "full site file", alteredMember},
        {"plain full site, a file longer", FullSitePathOf(site),
         testing_support::MakeMemberArchive(longerFiles), "full site file",
         "its member \"fixlets/a.fxf\" is 9 bytes long, where the site's file list gives 8 "
         "bytes"},
        {"diff, altered", DiffPathOf(site, 9), altered(diff), "diff file", incorrectCheck},
        {"diff, cut", DiffPathOf(site, 9), cut(diff), "diff file", cutShort},
        {"diff, not compressed", DiffPathOf(site, 9), "plain diff", "diff file",
         "file starting bytes not recognized"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sites_.Publish(site);
        // Replaces one answer of the site just published; the other files stay good, so the
        // message must name exactly this URL.
        server_.ServeBytes(row.path, row.bytes);
        try {
            Gather(site.path, {});
            ADD_FAILURE() << "no error";
        } catch (const FailureInContext& error) {
            // Compares the whole sentence: which file it was, its URL and the reason found by the
            // layer below.
            EXPECT_EQ(error.GetMessageText(), "The " + row.file + " " + server_.Url(row.path) +
                                                  " is damaged: " + row.reason);
        }
        EXPECT_EQ(EntryNames(archives_), std::vector<std::string>{});
        ExpectNoTemporaryLeft();
    }
}

// The list keeps no folder for a site's files: a member is held to the entries of its
// name, and passes when it is one of them.
TEST_F(MakeMirrorArchiveTest, FilesOfOneNameInSeveralFoldersAreHeldToTheEntriesOfThatName) {
    ContentSite site = ExampleSite();
    // "one" and "two" are both three bytes long, so both entries of "x.txt" are candidates by size
    // and the digest decides. "X.TXT" is a different name and is not counted with them.
    site.files = {{"a/x.txt", "one"}, {"b/x.txt", "two"}, {"c/X.TXT", "other case"}};
    sites_.Publish(site);
    ASSERT_EQ(Gather(site.path, {}), 10u);
    const std::vector<Member> members = ParseArchive(ReadBytes(ArchivePath(site.path)));
    EXPECT_EQ(Find(members, "b\\x.txt")->content, "two");
    // Removed so that the check for an empty archive folder after the damaged gather is
    // meaningful.
    fs::remove(ArchivePath(site.path));

    std::vector<testing_support::ContentSiteFile> damaged = site.files;
    // Same length as "two", so the size still fits and the failure must come from the digest.
    damaged[1].content = "twO";
    server_.ServeBytes(FullSitePathOf(site), testing_support::MakeMemberArchive(damaged));
    try {
        Gather(site.path, {});
        ADD_FAILURE() << "no error";
    } catch (const FailureInContext& error) {
        // With two candidates no single listed digest can be quoted, so the message gives the
        // number of entries with that name: 2, not 3.
        EXPECT_EQ(error.GetMessageText(), "The full site file " +
                                              server_.Url(FullSitePathOf(site)) +
                                              " is damaged: its member \"b/x.txt\" has the SHA-1 " +
                                              testing_support::SHA1Hex("twO") +
                                              ", where none of the 2 files named \"x.txt\" in "
                                              "the site's file list has that");
    }
    EXPECT_EQ(EntryNames(archives_), std::vector<std::string>{});
    ExpectNoTemporaryLeft();
}

// Runs with verbose and debug output on, so that the most text is written in which a password
// could appear.
TEST_F(MakeMirrorArchiveTest, GathersThroughTheProxyWithoutShowingItsPassword) {
    testing_support::LoopbackForwardProxy proxy("gatherer", "secret");
    const TestProxy settings("127.0.0.1", proxy.Port(), "gatherer", "secret");
    const ContentSite site = ExampleSite();
    sites_.Publish(site);
    testing_support::LogCapture log({"debug", "critical"});
    const std::string output = ConsoleOutputOf([&] {
        EXPECT_EQ(
            Gather(site.path,
                   {.verbose = GatherVerbose::On, .debug = GatherDebug::On, .proxy = &settings}),
            10u);
    });

    // Equal counts show that the requests reached the server through the proxy and none went
    // around it.
    EXPECT_EQ(proxy.Requests().size(), server_.Requests().size());
    const auto seen = proxy.SeenCredentials();
    // Without any recorded credentials the loop below would pass without checking anything.
    ASSERT_FALSE(seen.empty());
    for (const auto& credentials : seen) {
        EXPECT_EQ(credentials, (testing_support::ProxyCredentials{"gatherer", "secret"}));
    }
    // The console and the captured log are searched separately, because a message may go to one
    // and not to the other.
    EXPECT_EQ(output.find("secret"), std::string::npos);
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

}  // namespace
