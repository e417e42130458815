/*
 * Runs single lines and whole scripts through the prefetch scanner and compares the items,
 * rendered as one string, with the expected text. Further tests check the trace, the processor
 * time spent on long repetitive lines, and where files named after items land; that last test also
 * gives the same statement to the mirror action parser.
 */
#include "language/downloads/prefetch_statement_scanner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "language/actions/action_syntax_errors.h"
#include "language/downloads/mirror_download_action_parser.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"
#include "testing/test_digests.h"
#include "testing/thread_processor_time.h"

namespace {

using testing_support::kSha1;
using testing_support::kSha256;

// Joins the items as url|size|algorithm:hash|ordinal and two flag letters. "0ow" means ordinal 0,
// identified by ordinal, wanted; an empty list gives an empty string, which is how a row expects
// no item.
std::string Describe(const std::vector<DownloadItem>& items) {
    std::string text;
    for (const DownloadItem& item : items) {
        if (!text.empty()) text += "; ";
        text += item.GetURL() + "|" + item.GetSize() + "|" + item.GetHashAlgorithm() + ":" +
                item.GetHash() + "|" + std::to_string(item.GetOrdinal()) +
                (item.IsIdentifiedByOrdinal() ? "o" : "h") + (item.IsWanted() ? "w" : "-");
    }
    return text;
}

TEST(PrefetchStatementScannerTest, LinesYieldItemsOrNothing) {
    struct Row {
        std::string line;
        std::string items;
    };
    const std::string setting = "{value of setting \"mirror\" of client | \"http://m\"}";
    // The statement pattern is case-sensitive and needs at least three fields, so two fields or
    // upper-case keys give nothing. A sha256 field wins over sha1 even when its digest has the
    // wrong length, so that row fails despite a good sha1. %2520 is decoded once, to %20. The last
    // url holding a closed, non-empty brace pair wins: url=plain and url=q{ lose to the url before
    // them. In "{}a{b}c d" only {b} counts, but the value still starts at {} and ends before the
    // space.
    const Row rows[] = {
        {"add prefetch item name=a sha1=" + kSha1 + " size=5 url=http://h/a",
         "http://h/a|5|sha1:" + kSha1 + "|0ow"},
        {"add prefetch item name=a sha1=" + kSha1 + " size=5 url=http://h/a sha256=" + kSha256,
         "http://h/a|5|sha256:" + kSha256 + "|0ow"},
        {"add prefetch item sha1=" + kSha1 + " url=http://h/a", ""},
        {"add prefetch item name=a SHA1=" + kSha1 + " SIZE=5 URL=http://h/a", ""},
        {"add prefetch item sha1=" + kSha1 + " size=5 url=" + setting + "/files/a.exe",
         "http://m/files/a.exe|5|sha1:" + kSha1 + "|0ow"},
        {"add prefetch item {\"name=a sha1=" + kSha1 + " size=7 url=http://h/a%2520b\"}",
         "http://h/a%20b|7|sha1:" + kSha1 + "|0ow"},
        {"add prefetch item name=a sha1=" + kSha1 + " size=12a url=http://h/a", ""},
        {"add prefetch item name=a sha1=" + kSha1 + " size=5 url=http://h/a\r",
         "http://h/a|5|sha1:" + kSha1 + "|0ow"},
        {"add prefetch item name=a sha1=../../x size=5 url=http://h/a", ""},
        {"add prefetch item name=a sha1=" + kSha1 + "0 size=5 url=http://h/a", ""},
        {"add prefetch item name=a sha1=" + kSha1 + " size=5 url=http://h/a sha256=" + kSha1, ""},
        {"add prefetch item name=a sha1=" + kSha1 + " size=5 name=b", ""},
        {"add prefetch item sha1=" + kSha1 + " size=5 url=http://h/{x}/a url=plain",
         "http://h/{x}/a|5|sha1:" + kSha1 + "|0ow"},
        {"add prefetch item sha1=" + kSha1 + " size=5 url= {}a{b}c d",
         "{}a{b}c|5|sha1:" + kSha1 + "|0ow"},
        {"add prefetch item sha1=" + kSha1 + " size=5 url={a b}c url=q{",
         "{a b}c|5|sha1:" + kSha1 + "|0ow"},
        {"add prefetch item name=a sha1=ABCDEF" + kSha1.substr(6) + " size=5 url=http://h/a",
         "http://h/a|5|sha1:abcdef" + kSha1.substr(6) + "|0ow"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::vector<DownloadItem> items;
        ParsePrefetchLine(row.line, items, PrefetchTrace::Off);
        EXPECT_EQ(Describe(items), row.items);
    }
}

TEST(PrefetchStatementScannerTest, ScriptIsCutIntoLinesAtLineFeeds) {
    const std::string item = "add prefetch item sha1=" + kSha1 + " size=5 url=http://h/";
    // The carriage returns stay on their lines, yet the URL stops at them as white space. The last
    // statement has no line feed and must still be read.
    const std::string script = "begin prefetch block\r\n" + item + "a\r\nrun x\n" + item + "b";
    // Cut 1 drops the first byte, which damages only the opening line; that line yields nothing
    // either way, so both cuts give the same items.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(cut);
        std::vector<DownloadItem> items;
        items.emplace_back("http://before", "", "", "", ItemWanted::No, ItemIdentity::ByHash, 0,
                           ItemSkipping::No);
        ScanPrefetchStatements(std::string_view(script).substr(cut), items, PrefetchTrace::Off);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[1].GetURL(), "http://h/a");
        EXPECT_EQ(items[2].GetURL(), "http://h/b");
    }
    std::vector<DownloadItem> none;
    ScanPrefetchStatements("ADD PREFETCH ITEM sha1=" + kSha1 + " size=5 url=http://h/a", none,
                           PrefetchTrace::Off);
    EXPECT_TRUE(none.empty());
}

TEST(PrefetchStatementScannerTest, TraceShowsWhyALineFailed) {
    // The tracer asks whether the channel is enabled as each line is parsed, so the capture has to
    // exist before the call.
    testing_support::LogCapture capture({"debug"});
    std::vector<DownloadItem> items;
    // Three fields satisfy the statement pattern, so parsing reaches the trace of the fields
    // before the missing hash fails it.
    ParsePrefetchLine("add prefetch item name=a size=5 url=http://h/a", items, PrefetchTrace::On);
    std::string text;
    for (const std::string& line : capture.Lines()) text += line + "\n";
    EXPECT_NE(text.find("parse line: add prefetch item name=a"), std::string::npos) << text;
    EXPECT_NE(text.find("  URL=http://h/a, SIZE=5"), std::string::npos) << text;
    EXPECT_NE(text.find("***PARSE FAILED"), std::string::npos) << text;
}

// Adversarial lines: the engine either answers fast or gives up, and the line yields
// nothing; nothing escapes as an exception.
TEST(PrefetchStatementScannerTest, HostileLongLinesYieldNothingQuickly) {
    std::string repeatedKeys = "add prefetch item ";
    while (repeatedKeys.size() < 10240) repeatedKeys += "url=";
    // Each of the roughly 394 statements opens a brace and quote that nothing closes, so the
    // braced pattern can start at each one and fail only after searching the rest.
    std::string manyStatements;
    while (manyStatements.size() < 10240) manyStatements += "add prefetch item {\"size= ";
    std::string spacedKeys = "add prefetch item ";
    while (spacedKeys.size() < 10240) spacedKeys += "size = \t";
    for (const std::string& line : {repeatedKeys, manyStatements, spacedKeys}) {
        SCOPED_TRACE(line.substr(0, 40));
        std::vector<DownloadItem> items;
        // The parser's own work, which a loaded machine does not lengthen.
        const auto start = testing_support::ThreadProcessorTime();
        EXPECT_NO_THROW(ParsePrefetchLine(line, items, PrefetchTrace::Off));
        EXPECT_LT(testing_support::ThreadProcessorTime() - start, std::chrono::seconds(2));
        EXPECT_TRUE(items.empty());
    }
}

// A hash that is no digest of its algorithm never becomes an item, so no file name can
// be made of it: writing every item's files into the cache stays inside the cache.
TEST(PrefetchStatementScannerTest, BadHashesWriteNothingOutsideTheCache) {
    InitializeCrypto(CryptoMode::Normal);
    testing_support::ScratchDirectory scratch;
    // Two levels deep, so that a name such as ../../x would land in the scratch directory itself,
    // where the walk below can find it.
    const std::filesystem::path cache = scratch.Path() / "cache" / "inner";
    std::filesystem::create_directories(cache);
    struct Row {
        std::string hash;
        bool valid;
    };
    const Row rows[] = {{"../../x", false},
                        {kSha1.substr(1), false},
                        {kSha1 + "/..", false},
                        {"..\\..\\x" + kSha1.substr(8), false},
                        {kSha1, true}};
    std::size_t written = 0;
    for (const auto& [hash, valid] : rows) {
        SCOPED_TRACE(hash);
        const std::string line = "add prefetch item sha1=" + hash + " size=5 url=http://h/a";
        std::vector<DownloadItem> scanned;
        ParsePrefetchLine(line, scanned, PrefetchTrace::Off);
        EXPECT_EQ(scanned.size(), valid ? 1u : 0u);

        MirrorDownloadActionParser parser;
        DownloadItemList parsed;
        VersionNumber version;
        const auto parse = [&] {
            return parser.ParseActionScript("begin prefetch block\n" + line, parsed, version,
                                            std::nullopt, HashPreference::FirstAlgorithm);
        };
        if (valid)
            EXPECT_TRUE(parse());
        else
            EXPECT_THROW((void)parse(), HashArgumentInvalid);
        for (std::size_t i = 0; i < parsed.Count(); ++i) scanned.push_back(parsed.At(i));
        for (const DownloadItem& item : scanned) {
            std::ofstream(cache / item.GetDownloadFileName().GetText()) << "x";
            std::ofstream(cache / item.GetCacheFileName()) << "x";
            ++written;
        }
    }
    // One valid hash gives one item from each of the two parsers. Without this count, the check
    // below would also pass if nothing had been written.
    EXPECT_EQ(written, 2u);
    std::vector<std::filesystem::path> outside;
    // The walk covers the whole scratch tree; a file outside the cache has a relative path that
    // begins with "..", as in ../../x.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.Path())) {
        const auto relative = entry.path().lexically_relative(cache);
        if (entry.is_regular_file() && relative.begin()->string() == "..")
            outside.push_back(entry.path());
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(outside.empty()) << outside.front();
}

}  // namespace
