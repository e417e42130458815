/*
 * Exercises the reader at two levels: Parse hands one line straight to ParseFileListLine, while
 * Read runs ReadFileList over the file at ListPath, so that decoding and line splitting take part.
 * Several tests walk a table of rows over one shared fixture. They therefore put the map, the
 * flags or the messages back before each row, and compare only what that row added where something
 * cannot be put back. The round trip with WriteFileList ties the reader to the writer's line
 * format.
 */
#include "history/filelists/file_list_reading.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/files/file_io_error.h"
#include "foundation/text/ascii_case.h"
#include "history/filelists/file_list_writing.h"
#include "history/filelists/file_lists_test_support.h"
#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_connection.h"
#include "history/sqlite/sqlite_statement.h"
#include "testing/file_bytes.h"
#include "testing/log_capture.h"

namespace {

using namespace filechecks_testing;
using namespace filelists_testing;

// Builds a complete line with seven fields. Site and Mendule ID are fixed because the parser does
// not read them.
std::string Line(std::string_view flag, std::string_view url, std::string_view size,
                 std::string_view hash, std::string_view algorithm) {
    return std::string(flag) + "::site=Patches::menduleid=4711::url=" + std::string(url) +
           "::size=" + std::string(size) + "::hash=" + std::string(hash) +
           "::hashtype=" + std::string(algorithm);
}

class FileListReadingTest : public FileListsTest {
protected:
    // Quiet by default, so the debug trace stays off unless a test asks for it.
    bool Parse(std::string_view line, bool& yesLine, Verbosity verbosity = Verbosity::Quiet) {
        return ParseFileListLine(urls_, *cache_, line, verbosity, yesLine, messages_, log_);
    }

    // Reads whatever the test last wrote to ListPath(); without such a file it throws.
    std::uint32_t Read(std::uint32_t& yesLines) {
        return ReadFileList(urls_, *cache_, ListPath(), Verbosity::Quiet, yesLines, messages_,
                            log_);
    }

    // Both helpers append here, so a test that loops over rows clears it before each one.
    std::vector<std::string> messages_;
};

// Lines that select nothing: each leaves the URL map as it was and reports itself once
// in the messages and on "critical", or not at all.
TEST_F(FileListReadingTest, BadLinesAreReportedAndChangeNothing) {
    // Valid as it stands, so a row derived from it fails only for the one thing changed in it.
    const std::string good = Line("Y", "http://h/a", "10", kSha1A, "sha1");
    struct Case {
        const char* name;
        std::string line;
        // True for a refused row as well: the flag is taken before the other fields are checked.
        bool yesLine;
        // Empty for a line skipped silently.
        std::string message;
        std::string critical;
    };
    // A captured line starts with the name of its channel, hence the "critical: " in front of the
    // logged text.
    const auto invalid = [](const std::string& line) {
        return "critical: File List file contains line of invalid format: " + line;
    };
    // What the refused rows share: the flag counts as "Y", the message says "ignored", and the log
    // line has the same wording as for a wrong field count.
    const auto refused = [&](const char* name, const std::string& line) {
        return Case{name, line, true, "Line of invalid format ignored: " + line, invalid(line)};
    };
    const std::string sixFields = "Y::url=http://h/a::size=10::hash=" + kSha1A + "::hashtype=sha1";
    const std::string eightFields = good + "::extra=1";
    const std::string lowerN = Line("n", "http://h/a", "10", kSha1A, "sha1");
    const std::string otherFlag = Line("Yes", "http://h/a", "10", kSha1A, "sha1");
    const Case cases[] = {
        {"header", "# Y: Download file,  N: Ignore file.", false, "", ""},
        {"comment", "#" + good, false, "", ""},
        {"flag N", Line("N", "http://h/a", "10", kSha1A, "sha1"), false, "", ""},
        {"empty line", "", false, "Line of invalid format: ", invalid("")},
        {"six fields", sixFields, false, "Line of invalid format: " + sixFields,
         invalid(sixFields)},
        {"eight fields", eightFields, false, "Line of invalid format: " + eightFields,
         invalid(eightFields)},
        {"lower-case n", lowerN, false, "Invalid flag n treated as N on line: " + lowerN,
         "critical: File list file contains invalid flag: n on line: " + lowerN},
        {"other flag", otherFlag, false, "Invalid flag Yes treated as N on line: " + otherFlag,
         "critical: File list file contains invalid flag: Yes on line: " + otherFlag},
        refused("empty hashtype", Line("Y", "http://h/a", "10", kSha1A, "")),
        refused("empty url", Line("Y", "", "10", kSha1A, "sha1")),
        refused("empty size", Line("Y", "http://h/a", "", kSha1A, "sha1")),
        refused("empty hash", Line("Y", "http://h/a", "10", "", "sha1")),
        refused("field without its key", "Y::site=P::menduleid=1::link=http://h/a::size=10::hash=" +
                                             kSha1A + "::hashtype=sha1"),
        refused("path as hash", Line("Y", "http://h/a", "10", "../x", "sha1")),
        refused("hash of another length", Line("Y", "http://h/a", "10", kSha256A, "sha1")),
        refused("unknown algorithm", Line("Y", "http://h/a", "10", kSha1A, "crc32")),
        refused("size with a letter", Line("Y", "http://h/a", "10a", kSha1A, "sha1")),
        refused("negative size", Line("Y", "http://h/a", "-10", kSha1A, "sha1")),
        refused("size beyond 64 bits",
                Line("Y", "http://h/a", "18446744073709551616", kSha1A, "sha1")),
    };
    // The record starts with the flag "N" and matches the good line's size and hash. A row
    // accepted by mistake would turn the flag to "Y" or add a second record, and the checks at the
    // end of the loop look for both.
    AddUrl(DownloadKind::Automatic, "http://h/a", "10", "sha1", kSha1A);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so that lines logged by an earlier row are not compared again.
        testing_support::LogCapture capture({"critical"});
        messages_.clear();
        // Starts as the opposite of the expected value, so the check fails if the parser leaves it
        // unwritten.
        bool yesLine = !c.yesLine;

        EXPECT_FALSE(Parse(c.line, yesLine));

        EXPECT_EQ(yesLine, c.yesLine);
        // An empty expectation means no message at all. The empty line is different: its message
        // is the fixed text with nothing after it.
        EXPECT_EQ(messages_, c.message.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{c.message});
        EXPECT_EQ(capture.Lines(), c.critical.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.critical});
        ASSERT_EQ(urls_.Automatic().size(), 1u);
        EXPECT_EQ(urls_.Automatic().begin()->second.DownloadFlag, "N");
        EXPECT_FALSE(urls_.IsModified());
    }
    // The console is written to only on a cache hit, which none of these rows reaches.
    EXPECT_EQ(console_.Text(), "");
}

// What a "Y" line does to the record of its file, by the record's state.
TEST_F(FileListReadingTest, YesLineSelectsAKnownFileUnlessCachedOrAlreadySelected) {
    struct Case {
        const char* name;
        std::string flag;
        DownloadState state;
        bool inCache;
        bool selected;
        std::string flagAfter;
        bool downloadedAfter;
        std::string console;
    };
    // The third row shows flag and result parting ways: the flag goes from "N" to "Y", yet the
    // call returns false because the record is already marked downloaded. In the last row the
    // cache is asked first, so the flag stays "N" and only the downloaded mark changes.
    const Case cases[] = {
        {"wanted", "N", DownloadState::NotDownloaded, false, true, "Y", false, ""},
        {"already selected", "Y", DownloadState::NotDownloaded, false, false, "Y", false, ""},
        {"marked downloaded, gone from the cache", "N", DownloadState::Downloaded, false, false,
         "Y", true, ""},
        // Last: nothing clears the map's modified flag again.
        {"in the cache", "N", DownloadState::NotDownloaded, true, false, "N", true,
         "File http://h/listed already in cache. No need to download.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves each row with a single record; the reference below is taken after the clearing,
        // since clearing ends the life of the previous row's record.
        urls_.Automatic().clear();
        // Stored under another URL than the line gives, which shows that size and hash find the
        // record and that its own URL is kept.
        UrlRecord& record =
            AddUrl(DownloadKind::Automatic, "http://h/stored", "7", "sha256", kSha256A, c.state);
        record.DownloadFlag = c.flag;
        if (c.inCache) CacheFile("cached", kSha1A, kSha256A);
        // Console text adds up over the rows, so only what follows this length belongs to the row.
        const std::string before = console_.Text();
        bool yesLine = false;

        EXPECT_EQ(Parse(Line("Y", "http://h/listed", "7", kSha256A, "sha256"), yesLine),
                  c.selected);

        EXPECT_TRUE(yesLine);
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(record.DownloadFlag, c.flagAfter);
        EXPECT_EQ(record.Downloaded, c.downloadedAfter);
        // Only a cache hit changes what the history keeps.
        EXPECT_EQ(record.Dirty, c.inCache);
        EXPECT_EQ(urls_.IsModified(), c.inCache);
        EXPECT_EQ(record.Url, "http://h/stored");
        EXPECT_EQ(console_.Text().substr(before.size()), c.console);
    }
}

// 4294967296 is 2 to the power of 32, one more than 32 bits can hold, so a size narrowed on its
// way would not be found again under the same text.
TEST_F(FileListReadingTest, UnknownFileIsAddedForThisRunOnlyEvenOfFourGibibytes) {
    bool yesLine = false;

    EXPECT_TRUE(Parse(Line("Y", "http://h/big.iso", "4294967296", kSha256B, "sha256"), yesLine));

    EXPECT_TRUE(yesLine);
    const auto found = urls_.Find("4294967296", kSha256B);
    ASSERT_NE(found, urls_.Automatic().end());
    const UrlRecord& record = found->second;
    EXPECT_EQ(record.Url, "http://h/big.iso");
    EXPECT_EQ(record.HashAlgorithm, "sha256");
    EXPECT_EQ(record.DownloadFlag, "Y");
    EXPECT_TRUE(record.FromFileList);
    EXPECT_FALSE(record.Downloaded);
    // The record is added clean and the map is not marked as modified, so reading a list alone
    // gives the history nothing to save.
    EXPECT_FALSE(record.Dirty);
    EXPECT_FALSE(record.DownloadTime.has_value());
    EXPECT_FALSE(urls_.IsModified());

    // Even a save that writes everything leaves it out of the history.
    SQLiteConnection connection = OpenSQLiteReadWrite(listFolder_.Join("Ferrio.db").c_str());
    CreateUrlsTable(connection);
    // Set by hand because the check above has just found the flag off.
    urls_.SetModified();
    urls_.SaveToDB(connection);
    SQLiteStatement count = PrepareSQLite(connection.Get(), "select count(*) from URLS");
    // A count query gives one row even for an empty table, so a row is expected and its value has
    // to be 0.
    ASSERT_EQ(count.Step(), SQLiteStatement::Row);
    EXPECT_EQ(ColumnSQLiteInt64(count, 0), 0);
}

// The cache and the jobs name a file by its digest in lower case, and the history holds
// the digests of action scripts so: a line is taken in lower case whatever case it gives.
TEST_F(FileListReadingTest, HashAndHashTypeOfAnyCaseAreTakenInLowerCase) {
    // Raises every second character from the first on: "abcd" becomes "AbCd", and digits stay as
    // they are.
    const auto mixed = [](const std::string& text) {
        std::string result = text;
        for (std::size_t i = 0; i < result.size(); i += 2) result[i] = AsciiToUpper(result[i]);
        return result;
    };
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> hashCase;
        std::string algorithm;
    };
    const Case cases[] = {
        {"upper case", UpperCaseCopy, "SHA1"},
        {"mixed case", mixed, "ShA1"},
        {"lower case", LowerCaseCopy, "sha1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        urls_.Automatic().clear();
        const UrlRecord& known =
            AddUrl(DownloadKind::Automatic, "http://h/a", "10", "sha1", kSha1A);
        bool yesLine = false;

        // The first line must find the existing record despite its case, the second must add a new
        // one, so both the lookup and the stored text are covered.
        EXPECT_TRUE(Parse(Line("Y", "http://h/a", "10", c.hashCase(kSha1A), c.algorithm), yesLine));
        EXPECT_TRUE(Parse(Line("Y", "http://h/b", "20", c.hashCase(kSha1B), c.algorithm), yesLine));

        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(known.DownloadFlag, "Y") << "the history's record of the file is selected";
        ASSERT_EQ(urls_.Automatic().size(), 2u);
        // Searched with the lower-case digest; a record stored under the digest as written in the
        // line would be missed in the first two rows.
        const auto added = urls_.Find("20", kSha1B);
        ASSERT_NE(added, urls_.Automatic().end());
        EXPECT_EQ(added->second.Hash, kSha1B);
        EXPECT_EQ(added->second.HashAlgorithm, "sha1");
    }
}

TEST_F(FileListReadingTest, BlanksAroundTheSeparatorsAreIgnored) {
    struct Case {
        const char* name;
        std::string line;
    };
    // The last row keeps a carriage return in the line, since Parse bypasses the reader that would
    // take line breaks away; trimming the last field removes it.
    const Case cases[] = {
        {"plain", Line("Y", "http://h/a", "10", kSha1A, "sha1")},
        {"blanks", "Y :: site=P :: menduleid=1 :: url=http://h/a :: size=10 :: hash=" + kSha1A +
                       " :: hashtype=sha1"},
        {"tabs and a trailing CR",
         "\tY\t::site=P::menduleid=1::url=http://h/a\t::\tsize=10::hash=" + kSha1A +
             "::hashtype=sha1 \r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        urls_.Automatic().clear();
        // A fresh record flagged "N" for each row, because a true result requires a file that was
        // not selected before.
        UrlRecord& record = AddUrl(DownloadKind::Automatic, "http://h/a", "10", "sha1", kSha1A);
        bool yesLine = false;

        EXPECT_TRUE(Parse(c.line, yesLine));

        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(record.DownloadFlag, "Y");
    }
}

TEST_F(FileListReadingTest, VerboseReadingTracesEachStepOnDebug) {
    AddUrl(DownloadKind::Automatic, "http://h/a", "10", "sha1", kSha1A);
    const std::string known = Line("Y", "http://h/a", "10", kSha1A, "sha1");
    const std::string unknown = Line("Y", "http://h/b", "20", kSha1B, "sha1");
    struct Case {
        const char* name;
        Verbosity verbosity;
        std::vector<std::string> lines;
    };
    // The known file leaves four lines: the file, the hit, the cache miss and the flag change. The
    // unknown one leaves two. The double space in "debug:  found." comes from the blank that the
    // logged text itself starts with.
    const Case cases[] = {
        {"verbose",
         Verbosity::Verbose,
         {"debug: file line URL: http://h/a Hash: " + kSha1A + " Size: 10", "debug:  found.",
          "debug: URL: http://h/a found, not cached.", "debug: changing download flag.",
          "debug: file line URL: http://h/b Hash: " + kSha1B + " Size: 20",
          "debug:  not found. Adding..."}},
        {"quiet", Verbosity::Quiet, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the known file back to unselected and removes the file added by the previous row,
        // so both rows take the same path; in the first row there is nothing to remove yet.
        urls_.Find("10", kSha1A)->second.DownloadFlag = "N";
        urls_.Automatic().erase(UrlKey("20", kSha1B));
        // The channel is captured in the quiet row too, so the missing lines there are due to the
        // verbosity alone.
        testing_support::LogCapture capture({"debug"});
        bool yesLine = false;

        EXPECT_TRUE(Parse(known, yesLine, c.verbosity));
        EXPECT_TRUE(Parse(unknown, yesLine, c.verbosity));

        EXPECT_EQ(capture.Lines(), c.lines);
    }
}

// Write a list, flip one line to N, read it back: the other files are selected, once.
TEST_F(FileListReadingTest, WrittenListReadBackSelectsTheFilesStillFlaggedY) {
    // The sizes rise from 10 to 40, which fixes the order in which the flags are gathered below.
    AddUrl(DownloadKind::Automatic, "http://h/a", "10", "sha1", kSha1A);
    AddUrl(DownloadKind::Automatic, "http://h/b", "20", "sha1", kSha1B);
    AddUrl(DownloadKind::Automatic, "http://h/c", "30", "sha256", kSha256A);
    AddUrl(DownloadKind::Automatic, "http://h/d", "40", "sha256", kSha256B);
    CacheFile("d", kSha1B, kSha256B);
    AddMendule(AddSite("https://a.test/patches", "Patches", "A", 2), 4711,
               {{kSha1A, "10"}, {kSha1B, "20"}, {kSha256A, "30"}, {kSha256B, "40"}});
    ASSERT_TRUE(WriteFileList(holder_, urls_, ListPath()));
    std::string text = testing_support::ReadBytes(ListPath().GetText());
    // The text searched for begins with the flag, so the position found is that of the "Y" to
    // overwrite. It spells out the fields in the writer's order and breaks if that order changes.
    const std::size_t flipped = text.find("Y::site=Patches::menduleid=4711::url=http://h/b");
    ASSERT_NE(flipped, std::string::npos);
    text[flipped] = 'N';
    testing_support::WriteBytes(ListPath().GetText(), text);

    // A value no outcome here can give, which shows that the reader starts the count itself.
    std::uint32_t yesLines = 99;
    // Files a and c are newly selected. File b is skipped by its "N", and d is found in the cache,
    // so it counts among the three "Y" lines but not here.
    EXPECT_EQ(Read(yesLines), 2u);

    EXPECT_EQ(yesLines, 3u);
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(urls_.UsingFileList());
    std::string flags;
    for (const auto& [key, record] : urls_.Automatic()) flags += record.DownloadFlag;
    // Map order: 10 (a), 20 (b), 30 (c), 40 (d, in the cache).
    EXPECT_EQ(flags, "YNYN");
    EXPECT_TRUE(urls_.Find("40", kSha256B)->second.Downloaded);
    EXPECT_EQ(console_.Text(), "File http://h/d already in cache. No need to download.\n");

    // Nothing is new the second time: a and c already carry "Y" and d is still cached, while the
    // number of "Y" lines stays three.
    EXPECT_EQ(Read(yesLines), 0u);
    EXPECT_EQ(yesLines, 3u);
}

// The reader hands every line to the parser: breaks of any kind, an empty line, a last
// line without a break, a line longer than the reading buffer, and UTF-8 texts.
TEST_F(FileListReadingTest, ReaderSplitsLinesOfAnyBreakAndReadsUTF8) {
    const std::string longUrl = "http://h/" + std::string(5000, 'l');
    const std::string umlautUrl = "http://h/\xC3\xBC.exe";
    // Uses one kind of break after another: a line feed, two pairs of carriage return and line
    // feed with an empty line between them, a lone carriage return, and none at the end.
    testing_support::WriteBytes(ListPath().GetText(),
                                "# Y: Download file,  N: Ignore file.\n" +
                                    Line("Y", longUrl, "10", kSha1A, "sha1") + "\r\n\r\n" +
                                    Line("Y", "http://h/b", "20", kSha1B, "sha1") + "\r" +
                                    Line("Y", umlautUrl, "30", kSha256A, "sha256"));

    std::uint32_t yesLines = 0;
    EXPECT_EQ(Read(yesLines), 3u);

    EXPECT_EQ(yesLines, 3u);
    // One message for the one empty line. If a carriage return and line feed counted as two
    // breaks, there would be more.
    EXPECT_EQ(messages_, std::vector<std::string>{"Line of invalid format: "});
    ASSERT_NE(urls_.Find("10", kSha1A), urls_.Automatic().end());
    EXPECT_EQ(urls_.Find("10", kSha1A)->second.Url, longUrl);
    ASSERT_NE(urls_.Find("30", kSha256A), urls_.Automatic().end());
    EXPECT_EQ(urls_.Find("30", kSha256A)->second.Url, umlautUrl);
}

// A list edited in another code page reads as the lines around it do: a URL's stray bytes
// are escaped, so that it still names its file, and any other text that is not
// well-formed reads with U+FFFD, in UTF-8 (a line longer than the reading buffer too) and
// in UTF-16.
TEST_F(FileListReadingTest, LinesThatAreNotWellFormedReadAsTheLinesAroundThem) {
    const std::string replacement = "\xef\xbf\xbd";
    // None of these bytes can start a UTF-8 sequence, so each is escaped by itself and 4200 bytes
    // become 12600 characters.
    const std::string continuations(4200, '\x80');
    std::string escapedContinuations;
    for (std::size_t i = 0; i < continuations.size(); ++i) escapedContinuations += "%80";
    // The stray byte follows a complete digest. Mending turns it into U+FFFD instead of dropping
    // it, so the hash is still malformed and the line is refused.
    const std::string badHash = Line("Y", "http://h/b", "20", kSha1B + "\xe9", "sha1");
    std::string badHashRead = badHash;
    // One byte gives way to the three bytes of U+FFFD; the expected message quotes the line as
    // mended, not as stored in the file.
    badHashRead.replace(badHashRead.find('\xe9'), 1, replacement);
    // Each row's file has a size of its own, so that it is new to the URL map.
    struct Case {
        const char* name;
        const char* size;
        std::string bytes;
        std::string url;
        std::vector<std::string> messages;
    };
    // In the first row the comment's stray byte leaves no message, the URL's is escaped and its
    // file selected, and the bad hash is refused. In the third, the bytes FF FE at the start mark
    // the file as little-endian UTF-16, which overrides the UTF-8 the reader asks for.
    const Case cases[] = {
        {"windows-1252 in a comment and in a URL",
         "10",
         "# caf\xe9 edited\r\n" + Line("Y", "http://h/caf\xe9", "10", kSha1A, "sha1") + "\r\n" +
             badHash + "\r\n",
         "http://h/caf%e9",
         {"Line of invalid format ignored: " + badHashRead}},
        {"continuation bytes longer than the reading buffer",
         "11",
         Line("Y", "http://h/" + continuations, "11", kSha1A, "sha1") + "\r\n",
         "http://h/" + escapedContinuations,
         {}},
        {"UTF-16 with a lone surrogate in a comment",
         "12",
         "\xFF\xFE" +
             testing_support::LittleEndianUTF16(
                 u"# caf\xd800\r\n" +
                 std::u16string(u"Y::site=P::menduleid=1::url=http://h/a::size=12::hash=") +
                 std::u16string(kSha1A.begin(), kSha1A.end()) + u"::hashtype=sha1\r\n"),
         "http://h/a",
         {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        messages_.clear();
        testing_support::WriteBytes(ListPath().GetText(), row.bytes);
        std::uint32_t yesLines = 0;
        // One selection in each row, even in the first, which has two "Y" lines but loses one to
        // its bad hash.
        EXPECT_EQ(Read(yesLines), 1u);
        EXPECT_EQ(messages_, row.messages);
        ASSERT_NE(urls_.Find(row.size, kSha1A), urls_.Automatic().end());
        EXPECT_EQ(urls_.Find(row.size, kSha1A)->second.Url, row.url);
    }
}

// The mark that a file list is in use is set after the last line, so a failure to open the file
// leaves it off.
TEST_F(FileListReadingTest, MissingListRaisesAFileError) {
    std::uint32_t yesLines = 0;
    EXPECT_THROW((void)Read(yesLines), FileIOError);
    EXPECT_FALSE(urls_.UsingFileList());
}

}  // namespace
