// The built program's downloads, lists, resync and reports against a loopback content
// server (download_road_fixture.h); the cache folder, its index and the history are read
// back with the file system and the sqlite3 command.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "foundation/text/ascii_case.h"
#include "history/downloadcache/cache_files_table.h"
#include "testing/loopback_forward_proxy.h"
#include "tool/startup/download_road_fixture.h"

namespace {

namespace fs = std::filesystem;
using tool_test_support::Contains;
using tool_test_support::DownloadRoadTest;
using tool_test_support::kDownloadFailedEnd;
using tool_test_support::kMiB;
using tool_test_support::kSupportPath;
using tool_test_support::ListLine;
using tool_test_support::Payload;
using tool_test_support::ProgramResult;
using tool_test_support::ReadWholeFile;
using tool_test_support::Sha1Hex;
using tool_test_support::ToolFolder;

// Twenty files of 1 MiB each give the 20MB of the disk space line, and the 4 after -download gives
// the job limit printed beside it.
TEST_F(DownloadRoadTest, TwentyFilesDownloadFourAtATimeIntoTheCacheUnderTheirDigests) {
    const std::vector<Payload> files = ServedFiles("f", 20, kMiB);
    Publish(3, files);
    const ProgramResult run = Run({"-download", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const std::string line :
         {"Number of files to download = 20 (20 unique), Max download jobs = 4.\nDisk Space "
          "Required=20MB\n",
          "Download operation completed. 20 success, 0 failed.\n",
          "Operation successfully completed.\n"}) {
        EXPECT_TRUE(Contains(run.out, line)) << line << " in\n" << run.out;
    }
    // An upper bound only: quick transfers may never overlap four at a time, so the test does not
    // ask for exactly four.
    EXPECT_LE(server_.PeakResponsesInFlight(), 4u);

    std::vector<std::string> expected = {"FerrioCache.db"};
    for (const Payload& file : files) {
        // A separate program computes the digest again from the stored bytes. sha256sum prints 64
        // hex digits, then the file name, so the first 64 characters are the digest.
        const std::string sum =
            testing_support::RunProgramChecked({"sha256sum", (Cache() / file.sha256).string()});
        EXPECT_EQ(sum.substr(0, 64), file.sha256);
        expected.push_back(file.sha256);
    }
    // One sort serves both comparisons below. Every indexed path starts with the same cache
    // folder, so the order of the names is also the order of the paths that the query returns. In
    // byte order the F of FerrioCache.db falls between the digits and the letters a to f.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(CacheEntryNames(), expected) << "no job folder or partial file is left";
    // The index holds the twenty payloads, not its own database.
    std::string indexed;
    for (const std::string& name : expected) {
        if (name != "FerrioCache.db") indexed += (Cache() / name).string() + "\n";
    }
    EXPECT_EQ(Query("cache/FerrioCache.db", "select Path from FILES order by Path"), indexed);
    EXPECT_EQ(
        Query("Ferrio.db", "select count(*) from URLS where downloaded = 1 and downloadTime > 0"),
        "20\n");
}

// Three files take three ways through one run: one is stored, one is not found, and one arrives
// with the wrong digest. The run must go on past both failures, count them in its summary and end
// with exit code 1.
TEST_F(DownloadRoadTest, FailedFilesNameTheirJobAndNothingOfTheUsersIsTouched) {
    std::vector<Payload> files = ServedFiles("good", 1, 1000);
    const std::vector<Payload> other = ServedFiles("other", 1, 2000);
    // The body is never given to the server. It only supplies a size and a digest for the record,
    // so the request for the route is answered with 404.
    Payload missing{server_.Url("/files/missing"), "never served", ""};
    missing.sha256 = testing_support::Sha256Hex(missing.body);
    // The record names other bytes than the route serves.
    Payload changed{other.front().url, std::string(2000, 'x'), ""};
    changed.sha256 = testing_support::Sha256Hex(changed.body);
    files.push_back(missing);
    files.push_back(changed);
    Publish(3, files);
    // What a user keeps in the cache folder, among it a folder named like a job.
    fs::create_directories(Cache() / "1");
    std::ofstream(Cache() / "1" / "notes.txt") << "mine";
    std::ofstream(Cache() / "readme.txt") << "mine too";

    const ProgramResult run = Run({"-download", "2"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Download operation completed. 1 success, 2 failed.\n"))
        << run.out;
    EXPECT_FALSE(Contains(run.out, "Operation successfully completed.")) << run.out;
    EXPECT_TRUE(run.err.ends_with(kDownloadFailedEnd)) << run.err;
    // The id is read from the run's own output because the test does not fix which file gets which
    // job number. JobIdOf gives "?" when the download was not announced, and then this check fails
    // too.
    EXPECT_TRUE(Contains(run.err, "*FAILED " + JobIdOf(run.out, missing.url) + " : " + missing.url +
                                      " : Error detected during download. Error=HTTP: 404 "
                                      "Not Found \n"))
        << run.err;
    EXPECT_TRUE(Contains(run.err, "*FAILED " + JobIdOf(run.out, changed.url) + " : " + changed.url +
                                      " : Downloaded file does not match: sha256 " +
                                      testing_support::Sha256Hex(other.front().body) +
                                      " instead of " + changed.sha256 + "\n"))
        << run.err;
    // Only the verified file entered the cache; a failed job's folder may stay for its
    // outcome files.
    std::vector<std::string> names = CacheEntryNames();
    // Drops the names made of digits only, such as a leftover "2", since a failed job's folder may
    // or may not remain. "1" is exempt because it is the user's folder and has to be found below;
    // a digest stays because it holds letters as well.
    std::erase_if(names, [](const std::string& name) {
        return name != "1" && name.find_first_not_of("0123456789") == std::string::npos;
    });
    std::vector<std::string> expected = {"1", "FerrioCache.db", files.front().sha256, "readme.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ReadWholeFile(Cache() / "1" / "notes.txt"), "mine");
    // The rows come in the order good0, missing, other0, because the changed payload keeps the URL
    // of the "other" file. Only the stored file may be marked 1.
    EXPECT_EQ(Query("Ferrio.db", "select URL, downloaded from URLS order by URL"),
              files.front().url + "|1\n" + missing.url + "|0\n" + changed.url + "|0\n");
}

// Goes the whole way of a user's list: the program writes it, the test deselects one line, and a
// second run downloads from it without a site list.
TEST_F(DownloadRoadTest, AFileListDownloadsTheFilesLeftSelected) {
    const std::vector<Payload> files = ServedFiles("f", 3, 1000);
    Publish(3, files);
    const ProgramResult write = Run({"-createfilelist", "files.txt"});
    ASSERT_EQ(write.exitCode, 0) << write.out << write.err;
    EXPECT_TRUE(
        Contains(write.out, "File list written to " + folder_.Join("files.txt").string() + ".\n"))
        << write.out;
    EXPECT_FALSE(fs::exists(Cache())) << "writing the list downloads nothing";

    // The user leaves the second file out.
    std::string list = ReadWholeFile(folder_.Join("files.txt"));
    // Finds the second file's URL, then searches backwards for the nearest "Y::", which is the
    // start of that same line. Overwriting this one character with N deselects the file and leaves
    // the rest of the line as it was written.
    const std::size_t line = list.rfind("Y::", list.find(files[1].url));
    ASSERT_NE(line, std::string::npos) << list;
    list[line] = 'N';
    std::ofstream(folder_.Join("files.txt"), std::ios::binary) << list;

    const ProgramResult run = folder_.Run({"-download", "-file", "files.txt", "-no-usehttps"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The space is shown in whole megabytes, so two files of 1000 bytes come out as 0MB.
    EXPECT_TRUE(Contains(run.out,
                         "Number of files selected = 2, files to download = 2 (2 unique), Max "
                         "download jobs = 2.\nDisk Space Required=0MB\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "Download operation completed. 2 success, 0 failed.\n"))
        << run.out;
    EXPECT_TRUE(fs::exists(Cache() / files[0].sha256));
    EXPECT_FALSE(fs::exists(Cache() / files[1].sha256));
    EXPECT_TRUE(fs::exists(Cache() / files[2].sha256));
}

// The cache names a file by its digest in lower case, and the history holds digests so:
// a line of the list finds the file it names whatever case its hash and hash type have.
TEST_F(DownloadRoadTest, AFileListTakesHashesAndHashTypesOfAnyCase) {
    const std::vector<Payload> files = ServedFiles("f", 3, 5000);
    // Only the first file is published, so the history knows that one alone; the other two are
    // served but named by nothing except the list. The run after this gathers without downloading,
    // which leaves the first file unmarked until the list is used.
    Publish(3, {files[0]});
    ASSERT_EQ(Run({}).exitCode, 0);
    std::ofstream(folder_.Join("files.txt"), std::ios::binary)
        << ListLine(files[0].url, 5000, UpperCaseCopy(files[0].sha256), "sha256")
        << ListLine(files[1].url, 5000, UpperCaseCopy(Sha1Hex(files[1].body)), "sha1")
        << ListLine(files[2].url, 5000, Sha1Hex(files[2].body), "SHA1");

    const ProgramResult run = folder_.Run({"-download", "1", "-file", "files.txt", "-no-usehttps"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Download operation completed. 3 success, 0 failed.\n"))
        << run.out;
    EXPECT_FALSE(Contains(run.err, "Downloaded file is missing.")) << run.err;
    // Each is filed under its digest of the algorithm its line names.
    for (const std::string& name :
         {files[0].sha256, Sha1Hex(files[1].body), Sha1Hex(files[2].body)}) {
        EXPECT_TRUE(fs::exists(Cache() / name)) << name;
    }
    // A single row is expected: downloading the two unknown files from the list must not add
    // records for them.
    EXPECT_EQ(Query("Ferrio.db", "select URL, downloaded from URLS"), files[0].url + "|1\n")
        << "the line of the file the history knows marked its record";
}

// A file-list run whose download failed for any file ends as failed after its summary;
// one that downloaded every file ends as done.
TEST_F(DownloadRoadTest, AFileListRunEndsFailedWhenAnyFileFailed) {
    struct Case {
        const char* name;
        std::string prefix;
        // Builds the list's second line, which is meant to fail. The nullptr of the last case
        // makes an empty function, which tests as false below, so that list has one line and its
        // summary counts one file.
        std::function<std::string(const Payload& other)> failingLine;
        std::string summary;
        int exitCode;
    };
    const Case cases[] = {
        {"a file not found", "absent",
         [&](const Payload&) {
             // The prefix "absent" serves /files/absent0 and /files/absent1 but not /files/absent,
             // so this URL is not found. The digest is well formed and merely fills the line.
             return ListLine(server_.Url("/files/absent"), 100, Sha1Hex(std::string(100, 'a')),
                             "sha1");
         },
         "Download operation completed. 1 success, 1 failed.\n", 1},
        {"a file whose digest does not match", "changed",
         [](const Payload& other) {
             // The route serves 100 generated bytes while the line names the digest of 100 letters
             // c: the size fits, the digest does not.
             return ListLine(other.url, 100, Sha1Hex(std::string(100, 'c')), "sha1");
         },
         "Download operation completed. 1 success, 1 failed.\n", 1},
        {"every file downloaded", "whole", nullptr,
         "Download operation completed. 1 success, 0 failed.\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Server and tool folder are shared by all the cases, so each case's prefix gives it URLs
        // of its own.
        const std::vector<Payload> files = ServedFiles(c.prefix, 2, 100);
        std::ofstream list(folder_.Join("files.txt"), std::ios::binary);
        list << ListLine(files[0].url, 100, files[0].sha256, "sha256");
        if (c.failingLine) list << c.failingLine(files[1]);
        // Closing writes out what the stream still buffers; without it the program could read an
        // empty or cut list.
        list.close();

        const ProgramResult run = folder_.Run({"-download", "-file", "files.txt", "-no-usehttps"});

        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, c.summary)) << run.out;
        EXPECT_TRUE(fs::exists(Cache() / files[0].sha256));
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.out.ends_with("Operation successfully completed.\n")) << run.out;
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_FALSE(Contains(run.out, "Operation successfully completed.")) << run.out;
            EXPECT_TRUE(run.err.ends_with(kDownloadFailedEnd)) << run.err;
        }
    }
}

TEST_F(DownloadRoadTest, ReportsAndResyncFollowTheCache) {
    const std::vector<Payload> files = ServedFiles("f", 3, 1000);
    Publish(3, files);
    // A run without -download only gathers, so the history now names three files and marks none of
    // them as downloaded.
    ASSERT_EQ(Run({}).exitCode, 0);
    // One file reaches the cache by hand, under a name of the user's.
    fs::create_directory(Cache());
    // The name says nothing about the content, so the resync can match this file to its record
    // only by its bytes: copied.bin has to mark files[1] and neither of the others.
    std::ofstream(Cache() / "copied.bin", std::ios::binary) << files[1].body;

    const ProgramResult resync = folder_.Run({"-resync"});
    ASSERT_EQ(resync.exitCode, 0) << resync.out << resync.err;
    EXPECT_TRUE(Contains(resync.out, "1 files found in cache folder and marked cached.\n"))
        << resync.out;
    EXPECT_EQ(Query("Ferrio.db", "select URL, downloaded from URLS order by URL"),
              files[0].url + "|0\n" + files[1].url + "|1\n" + files[2].url + "|0\n");

    // The dump holds the whole history as SQL text, so comparing it before and after the status
    // run shows a change in any table, not only in the columns a query would pick.
    const std::string history = Query("Ferrio.db", ".dump");
    const ProgramResult status = folder_.Run({"-status"});
    ASSERT_EQ(status.exitCode, 0) << status.out << status.err;
    EXPECT_TRUE(Contains(status.out, "Site [CVN Support]\n  Version: 3, Last Gathered: "))
        << status.out;
    EXPECT_TRUE(Contains(status.out,
                         "  1 mendules, 3 files (3 unique, 1 cached), 0 files to download "
                         "manually.\n"))
        << status.out;
    EXPECT_TRUE(Contains(status.out, "TOTAL: 1 sites 3 unique files.\n")) << status.out;
    EXPECT_TRUE(status.out.ends_with("Operation successfully completed.\n")) << status.out;
    EXPECT_EQ(Query("Ferrio.db", ".dump"), history) << "a status run saves nothing";

    const struct {
        const char* option;
        std::string report;
    } checks[] = {
        {"-checkmendule", "Checking files to download...\n\nSite [CVN Support]\n"},
        {"-checkmendule",
         "Total number of files to download = 3 (3 unique), 2 files not in cache folder.\n"
         "Checking completed.\n"},
        {"-checkmanual",
         "Checking files to manually download...\n\nSite [CVN Support]\n"
         "No files needs to be downloaded manually.\n"},
    };
    // -checkmendule stands in the table twice because its report is checked in two pieces, the
    // heading and the totals. Of the three files one is in the cache under the user's name, which
    // leaves the 2 that are not.
    for (const auto& check : checks) {
        SCOPED_TRACE(check.option);
        const ProgramResult run = Run({check.option});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_TRUE(
            Contains(run.out, "Cache Folder: " + Cache().string() +
                                  ".\nChecking cache folder... This could take long time when "
                                  "you have large number of files.\nCache check completed.\n"))
            << run.out;
        EXPECT_TRUE(Contains(run.out, check.report)) << run.out;
    }
}

// The cache index is only a copy of what the folder holds: a damaged row in it is
// dropped with the rest of the index, which the run rebuilds from the folder.
TEST_F(DownloadRoadTest, ADamagedCacheIndexIsRebuiltFromTheFolder) {
    const std::vector<Payload> files = ServedFiles("f", 3, 1000);
    Publish(3, files);
    ASSERT_EQ(Run({}).exitCode, 0);
    fs::create_directory(Cache());
    const fs::path copied = Cache() / "copied.bin";
    std::ofstream(copied, std::ios::binary) << files[1].body;
    const struct {
        std::vector<std::string> arguments;
        std::string report;
    } runs[] = {
        {{"-resync"}, "1 files found in cache folder and marked cached.\n"},
        {{"-site", "list.txt", "-no-usehttps", "-checkmendule"},
         "Total number of files to download = 3 (3 unique), 2 files not in cache folder.\n"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.arguments.back());
        // The first run leaves a repaired index behind, so each run gets a new one, made by the
        // sqlite3 command with nothing but the damaged row in it.
        fs::remove(Cache() / "FerrioCache.db");
        // The path and the size of 1000 are those of the real file, but 'zz' is not hexadecimal
        // and cannot be a digest. An index taken at its word would not lead to files[1], and the
        // reports would not count it as cached.
        Query("cache/FerrioCache.db", std::string(kCacheFilesTableSQL) +
                                          "insert into FILES values ('" + copied.string() +
                                          "', 'zz', 'zz', 1000, 0, 0);");

        const ProgramResult result = folder_.Run(run.arguments);
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_TRUE(Contains(result.out, run.report)) << result.out;
        // Exactly one row, with the file's true digest: the damaged row was replaced and not kept
        // beside a new one.
        EXPECT_EQ(Query("cache/FerrioCache.db", "select Path, SHA256 from FILES"),
                  copied.string() + "|" + files[1].sha256 + "\n");
    }
}

// The history knows the support site as site 1, whatever its address: a new address
// moves that site, once and announced once, and the runs go on.
TEST_F(DownloadRoadTest, ANewSupportSiteAddressMovesTheHistorysSupportSite) {
    // The run in the fixture's constructor has already put the old address into the history, so
    // rewriting the registry file is enough to make the two differ.
    const std::string moved = server_.Url("/cgi-bin/cvgather/moved");
    WriteMachineSettings(moved);
    const std::string notice = "Support site address changed from " + server_.Url(kSupportPath) +
                               " to " + moved +
                               "; the history keeps the site under the new address.\n";
    // The second run stays silent only if the first one saved the new address, so this also checks
    // that a -status run writes the move to the history.
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "first run" : "next run");
        const ProgramResult status = folder_.Run({"-status"});
        ASSERT_EQ(status.exitCode, 0) << status.out << status.err;
        const std::size_t at = status.out.find(notice);
        EXPECT_EQ(at != std::string::npos, announced) << status.out;
        // The first and the last occurrence are at the same place when the notice stands there
        // once. Both are npos when it is missing, so the check holds for the second run as well.
        EXPECT_EQ(at, status.out.rfind(notice)) << "said once";
    }
    EXPECT_EQ(Query("Ferrio.db", "select URL from SITES where SITEID = 1"), moved + "\n");
}

// A site whose name or address holds "::" is written into a new site list so that the
// next run reads it back.
TEST_F(DownloadRoadTest, ASiteWithColonsInItsNameAndAddressIsListedAndReadBack) {
    const std::string url = "http://[::1]:52311/cgi-bin/gather/site";
    // The site goes straight into the history's table, and the list is removed, so that the next
    // run has to write a new list from what the history holds.
    Query("Ferrio.db",
          "insert into SITES values ('" + url + "', 99, 'Patch::Tools', 0, NULL, 0, 0);");
    fs::remove(folder_.Join("list.txt"));
    const ProgramResult write = Run({});
    ASSERT_EQ(write.exitCode, 0) << write.out << write.err;
    const std::string list = ReadWholeFile(folder_.Join("list.txt"));
    // In the file the name reads Patch:\:Tools, with one backslash between the colons so that they
    // do not end the field. The address is the last field and keeps its "::" as it is.
    EXPECT_TRUE(Contains(list, "\r\nN::Patch:\\:Tools::" + url + "\r\n")) << list;

    // Nothing is gathered: the run only reads the list.
    std::ofstream(folder_.Join("list.txt"), std::ios::binary)
        << std::regex_replace(list, std::regex("\nG::"), "\nN::");
    const ProgramResult read = Run({"-allowemptysite"});
    EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
    EXPECT_FALSE(Contains(read.err, "invalid format")) << read.err;
}

TEST_F(DownloadRoadTest, AListIntoAMissingFolderNamesTheListItCouldNotWrite) {
    std::vector<Payload> files = ServedFiles("f", 1, 1000);
    // The marker in the URL makes this a file to be fetched by hand, so that -createmanuallist has
    // an entry to write just as -createfilelist has the other file. Its route is never served,
    // which does not matter because neither option downloads.
    Payload manual{server_.Url("/files/MANUAL_CVN_CACHING_REQUIRED/a"), "by hand", ""};
    manual.sha256 = testing_support::Sha256Hex(manual.body);
    files.push_back(manual);
    Publish(3, files);
    for (const char* option : {"-createfilelist", "-createmanuallist"}) {
        SCOPED_TRACE(option);
        const ProgramResult run = Run({option, "absent/list.txt"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(Contains(run.err, "ERROR: Could not write the ")) << run.err;
        // The error has to name the missing folder first and then, in the check below, the full
        // path of the list, so that the user sees both what is wrong and which file was meant.
        EXPECT_TRUE(Contains(run.err, folder_.Join("absent").string() +
                                          " does not exist.\nERROR: File I/O error occured: 3"))
            << run.err;
        EXPECT_TRUE(Contains(run.err,
                             "ERROR: File I/O error occured: 3 File error \"class "
                             "DirectoryNotFoundError\" on \"" +
                                 folder_.Join("absent/list.txt").string() +
                                 "\" : \"Windows Error 0x3: The system cannot find "
                                 "the path specified.\"\n"))
            << run.err;
        // A failed write must not leave the folder behind; otherwise the second option would find
        // it and succeed.
        EXPECT_FALSE(fs::exists(folder_.Join("absent")));
    }
}

TEST_F(DownloadRoadTest, ResyncWithoutAutomaticFilesIsRefused) {
    Payload manual{server_.Url("/files/MANUAL_CVN_CACHING_REQUIRED/a"), "by hand", ""};
    manual.sha256 = testing_support::Sha256Hex(manual.body);
    // The only file is one to be fetched by hand, so the gather succeeds and yet leaves nothing
    // that a resync could look for in the cache.
    Publish(3, {manual});
    ASSERT_EQ(Run({}).exitCode, 0);
    // With the folder in place, its absence cannot be the reason for the refusal.
    fs::create_directory(Cache());
    const ProgramResult run = folder_.Run({"-resync"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err,
                         "No File information in database. You need to gather sites before "
                         "performing -resync.\n"))
        << run.err;
}

TEST_F(DownloadRoadTest, AProxyPasswordReachesTheProxyAndNoLog) {
    const std::vector<Payload> files = ServedFiles("f", 2, 1000);
    Publish(3, files);
    testing_support::LoopbackForwardProxy proxy("user", "secret");
    // -debug makes the run print more, which gives a password more places to show up in.
    const ProgramResult run = Run(
        {"-download", "-debug", "-proxy", "user:secret@127.0.0.1:" + std::to_string(proxy.Port())});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Download operation completed. 2 success, 0 failed.\n"))
        << run.out;
    const std::vector<testing_support::ProxyCredentials> seen = proxy.SeenCredentials();
    // The loop below would pass on an empty list, so the proxy must have seen credentials at least
    // once.
    EXPECT_FALSE(seen.empty());
    for (const auto& credentials : seen) {
        EXPECT_EQ(credentials, (testing_support::ProxyCredentials{"user", "secret"}));
    }
    // The gather may go through the proxy too, so credentials alone do not show that the payloads
    // did; at least one request has to be for a payload file.
    bool filesProxied = false;
    for (const auto& request : proxy.Requests()) {
        filesProxied = filesProxied || Contains(request.request.target, "/files/f");
    }
    EXPECT_TRUE(filesProxied);
    EXPECT_FALSE(Contains(run.out + run.err, "secret"));
    // Searches whatever lies in the tool folder after the run, the history and the cache index
    // included. The program itself is skipped because it is not something the run wrote.
    for (const auto& entry : fs::recursive_directory_iterator(folder_.Path())) {
        if (!entry.is_regular_file() || entry.path() == folder_.Program()) continue;
        EXPECT_FALSE(Contains(ReadWholeFile(entry.path()), "secret")) << entry.path();
    }
}

TEST_F(DownloadRoadTest, AKilledDownloadLeavesNoPartialFileAndTheNextRunFinishes) {
    std::vector<Payload> files = ServedFiles("f", 3, 1000);
    // The fourth file stalls after its first bytes until the server ends.
    Payload stalled{server_.Url("/files/stalled"), testing_support::GeneratedBytes(0, kMiB), ""};
    // The generator gets the same seed 0 as for files[0], but 1 MiB against 1000 bytes still gives
    // another digest, so the two cannot be taken for one file in the cache.
    stalled.sha256 = testing_support::Sha256Hex(stalled.body);
    server_.ServeStall("/files/stalled", kMiB, 65'536);
    files.push_back(stalled);
    Publish(3, files);

    // Four jobs let the three small files finish while the stalled one holds the fourth. The run
    // is killed once three "SUCCESS " lines are out, so the kill falls in the middle of a transfer
    // and not before or after all of them. The summary's lower-case "success" is not counted.
    const ProgramResult killed = folder_.RunKilledWhen(
        {"-site", "list.txt", "-no-usehttps", "-download", "4"}, [](const ProgramResult& sofar) {
            std::size_t successes = 0;
            for (std::size_t at = sofar.out.find("SUCCESS "); at != std::string::npos;
                 at = sofar.out.find("SUCCESS ", at + 1)) {
                ++successes;
            }
            return successes == 3;
        });
    // A program ended by a signal is reported as 128 plus the signal's number, here 128 + 9 = 137.
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.out << killed.err;
    // Top-level files are only what the cache took whole: the transfer in progress lies in
    // its job folder.
    std::vector<std::string> whole;
    bool jobFolderLeft = false;
    for (const auto& entry : fs::directory_iterator(Cache())) {
        const std::string name = entry.path().filename().string();
        // A SHA-256 name has 64 characters, which leaves out FerrioCache.db. A partial file stored
        // at the top level under its final name would appear here and break the comparison below.
        if (entry.is_regular_file() && name.size() == 64) whole.push_back(name);
        jobFolderLeft =
            jobFolderLeft ||
            (entry.is_directory() && name.find_first_not_of("0123456789") == std::string::npos);
    }
    EXPECT_TRUE(jobFolderLeft);
    std::sort(whole.begin(), whole.end());
    std::vector<std::string> completed = {files[0].sha256, files[1].sha256, files[2].sha256};
    std::sort(completed.begin(), completed.end());
    // Also holds the program to its word: a file reported with SUCCESS is already in the cache
    // under its digest when the kill comes.
    EXPECT_EQ(whole, completed);

    // The same route now answers with all the bytes, so the next run can finish the file that
    // stalled.
    server_.ServeBytes("/files/stalled", stalled.body);
    const ProgramResult next = Run({"-download", "4"});
    ASSERT_EQ(next.exitCode, 0) << next.out << next.err;
    // One success and not four: the three files that the cache already holds are not downloaded
    // again.
    EXPECT_TRUE(Contains(next.out, "Download operation completed. 1 success, 0 failed.\n"))
        << next.out;
    completed.push_back(stalled.sha256);
    completed.push_back("FerrioCache.db");
    std::sort(completed.begin(), completed.end());
    EXPECT_EQ(CacheEntryNames(), completed) << "the leftover job folder is gone";
    for (const Payload& file : files) {
        EXPECT_EQ(ReadWholeFile(Cache() / file.sha256), file.body);
    }
}

}  // namespace
