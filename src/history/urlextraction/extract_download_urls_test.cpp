/*
 * Runs whole scripts through the extraction and compares the URL map, the Mendule's file lists,
 * the problem lists and the log with what is expected. Small helpers write the script text and
 * flatten the map into strings, so most tests are tables of scripts with their outcome. SiteParse
 * keeps the map and problem lists across calls, as for several actions of one site, while
 * MenduleFiles is passed in for each Mendule. Most table rows therefore start with a fresh
 * SiteParse, and tests about shared files make several calls on one.
 */
#include "history/urlextraction/extract_download_urls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "testing/log_capture.h"
#include "testing/test_digests.h"

namespace {

using testing_support::kSha1;
using testing_support::kSha256;

// A download statement with the size and SHA-1 hash its "continue if" line gives.
std::string Download(std::string_view url, std::string_view hash = kSha1) {
    // The size is fixed at 5, so two calls with the same hash name the same file whatever their
    // URLs. The hash stands on the second line, which is where the tests below expect errors about
    // it.
    return "download " + std::string(url) +
           "\ncontinue if {(size of current file = 5) and (sha1 of current file = \"" +
           std::string(hash) + "\")}\n";
}

// An add prefetch item line is valid only inside such a block; outside it the parser reports a
// syntax error.
std::string PrefetchBlock(std::string_view items) {
    return "begin prefetch block\n" + std::string(items) + "\nend prefetch block\n";
}

// "key url algorithm" of every record, automatic map first.
std::vector<std::string> Describe(const FRUrlMapManager& urls) {
    std::vector<std::string> records;
    // The key holds size and hash, as in 5:<hash>, and manual records put M: in front. A record in
    // the wrong map therefore shows up in the text as well.
    for (const UrlMap* map : {&urls.Automatic(), &urls.Manual()}) {
        for (const auto& [key, record] : *map) {
            records.push_back(key + " " + record.Url + " " + record.HashAlgorithm);
        }
    }
    return records;
}

// Compares whole lines, channel prefix included, not parts of them.
bool Contains(const std::vector<std::string>& lines, std::string_view wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// Kept apart from SiteParse so that two Mendules can fill their own lists from one shared URL map.
struct MenduleFiles {
    std::vector<TextPair> files;
    std::vector<TextPair> manualFiles;
};

// One site's parse: its URL map and the problem lists of its Mendules.
struct SiteParse {
    // Results add up over calls: the map and both problem lists are never cleared. The defaults
    // are the quiet, keeping mode, so a test names only what it varies.
    void Extract(std::string_view script, std::uint32_t menduleId, MenduleFiles& mendule,
                 UrlReplacement replacement = UrlReplacement::Keep,
                 Verbosity verbosity = Verbosity::Quiet, std::string_view actionId = "Act") {
        ExtractDownloadUrls(urls, script, menduleId, actionId, replacement, verbosity,
                            mendule.files, mendule.manualFiles, syntaxErrors, urlProblems);
    }

    // Public so that tests can inspect the map and also change a record between two calls.
    FRUrlMapManager urls;
    std::vector<std::string> syntaxErrors;
    std::vector<std::string> urlProblems;
};

class ExtractDownloadUrlsTest : public testing::Test {
protected:
    // Runs once, before the first test of the suite.
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
};

// With both hashes valid, the first parse succeeds and the record takes the SHA-256 digest. In the
// last row the sha256 argument holds a 40-digit SHA-1 digest, so the first parse fails; the retry
// picks the sha1 argument, and the file is stored under it without a syntax error.
TEST_F(ExtractDownloadUrlsTest, TakesTheStrongestHashAndRetriesWithTheWeakestWhenThatFails) {
    struct Case {
        const char* name;
        std::string script;
        std::string record;
        bool retried;
    };
    // Contains the Mendule and action used below, 7 and the default Act, and has to match the
    // traced text exactly.
    const std::string retryLine =
        "debug: Parse failed for MenduleID 7 ActionID Act. Retry for sha1";
    const std::vector<Case> cases = {
        {"prefetch command with both hashes",
         "prefetch a.exe sha1:" + kSha1 + " 5 http://h/a sha256:" + kSha256,
         "5:" + kSha256 + " http://h/a sha256", false},
        {"add prefetch item with both hashes",
         PrefetchBlock("add prefetch item url=http://h/a size=5 sha1=" + kSha1 +
                       " sha256=" + kSha256),
         "5:" + kSha256 + " http://h/a sha256", false},
        {"a SHA-256 argument that is no SHA-256 digest",
         "prefetch a.exe sha1:" + kSha1 + " 5 http://h/a sha256:" + kSha1,
         "5:" + kSha1 + " http://h/a sha1", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SiteParse site;
        // Must exist before Extract runs, since the retry line is written during the call.
        testing_support::LogCapture log({"debug"});
        MenduleFiles mendule;
        site.Extract(row.script, 7, mendule);
        EXPECT_EQ(Describe(site.urls), std::vector<std::string>{row.record});
        EXPECT_EQ(Contains(log.Lines(), retryLine), row.retried)
            << "the retry is traced even without verbose";
        EXPECT_TRUE(site.syntaxErrors.empty());
        EXPECT_TRUE(site.urlProblems.empty());
        EXPECT_TRUE(site.urls.IsModified());
    }
}

// The first two lines come from the extraction itself and the third from recording the item. Each
// must appear in the verbose run and be absent from the quiet one.
TEST_F(ExtractDownloadUrlsTest, VerboseTracesTheParseAndEachFile) {
    for (const Verbosity verbosity : {Verbosity::Quiet, Verbosity::Verbose}) {
        const bool verbose = verbosity == Verbosity::Verbose;
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        SiteParse site;
        testing_support::LogCapture log({"debug"});
        MenduleFiles mendule;
        site.Extract(Download("http://h/a"), 12, mendule, UrlReplacement::Keep, verbosity);
        const std::vector<std::string> lines = log.Lines();
        EXPECT_EQ(Contains(lines, "debug: Parse MenduleID 12 ActionID Act"), verbose);
        EXPECT_EQ(Contains(lines, "debug: number of downloads=1"), verbose);
        EXPECT_EQ(Contains(lines, "debug: URL=http://h/a HASH=sha1:" + kSha1 + " SIZE=5"), verbose);
    }
}

// All statements here name the file with size 5 and the same SHA-1 hash, so each row must end with
// one reference and one record.
TEST_F(ExtractDownloadUrlsTest, AMenduleListsEachFileOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> actions;
    };
    const std::vector<Case> cases = {
        {"two actions", {Download("http://h/a"), "prefetch a.exe sha1:" + kSha1 + " 5 http://h/b"}},
        {"a statement that both the parser and the prefetch reader find",
         {PrefetchBlock("add prefetch item url=http://h/a size=5 sha1=" + kSha1)}},
        {"twice in one script",
         {"prefetch a.exe sha1:" + kSha1 + " 5 http://h/a\nprefetch b.exe sha1:" + kSha1 +
          " 5 http://h/b"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SiteParse site;
        MenduleFiles mendule;
        for (const std::string& script : row.actions) {
            site.Extract(script, 7, mendule, UrlReplacement::Replace);
        }
        EXPECT_EQ(mendule.files, (std::vector<TextPair>{{kSha1, "5"}}));
        EXPECT_TRUE(mendule.manualFiles.empty());
        EXPECT_EQ(Describe(site.urls), std::vector<std::string>{"5:" + kSha1 + " http://h/a sha1"})
            << "one record, with the URL seen first";
        EXPECT_TRUE(site.urlProblems.empty());
    }
}

TEST_F(ExtractDownloadUrlsTest, OnlyAPrefetchItemUnderReplaceGivesASharedFileANewUrl) {
    struct Case {
        const char* name;
        std::string laterScript;
        UrlReplacement replacement;
        std::string url;
    };
    const std::string prefetchItem =
        PrefetchBlock("add prefetch item url=http://later/a size=5 sha1=" + kSha1);
    // The whole item is a quoted string in braces here, and it is expected to behave like the
    // plain form.
    const std::string substitutedItem =
        PrefetchBlock("add prefetch item {\"url=http://later/a size=5 sha1=" + kSha1 + "\"}");
    const std::vector<Case> cases = {
        {"download, keep", Download("http://later/a"), UrlReplacement::Keep, "http://first/a"},
        {"download, replace", Download("http://later/a"), UrlReplacement::Replace,
         "http://first/a"},
        {"prefetch command, replace", "prefetch a.exe sha1:" + kSha1 + " 5 http://later/a",
         UrlReplacement::Replace, "http://first/a"},
        {"prefetch item, keep", prefetchItem, UrlReplacement::Keep, "http://first/a"},
        {"prefetch item, replace", prefetchItem, UrlReplacement::Replace, "http://later/a"},
        {"prefetch item with a substitution, replace", substitutedItem, UrlReplacement::Replace,
         "http://later/a"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SiteParse site;
        MenduleFiles first;
        MenduleFiles later;
        site.Extract(Download("http://first/a"), 1, first, row.replacement);
        // A new record starts dirty. Clearing the flag means that a dirty record at the end can
        // only be the work of the second script.
        site.urls.Find("5", kSha1)->second.Dirty = false;
        site.Extract(row.laterScript, 2, later, row.replacement);
        // Guards begin() below and shows that the second script made no record of its own.
        ASSERT_EQ(site.urls.Automatic().size(), 1u);
        const UrlRecord& record = site.urls.Automatic().begin()->second;
        EXPECT_EQ(record.Url, row.url);
        // The flag must follow the URL: set again when it was replaced, still clear when the
        // record was kept.
        EXPECT_EQ(record.Dirty, row.url != "http://first/a");
        EXPECT_EQ(later.files, first.files) << "both Mendules reference the one record";
        EXPECT_TRUE(site.urlProblems.empty());
        EXPECT_TRUE(site.syntaxErrors.empty());
    }
}

// The marker counts anywhere in the URL, in the path as well as in the query, but only in
// capitals. The lower-case row is an ordinary automatic download.
TEST_F(ExtractDownloadUrlsTest, TheManualMarkerIsMatchedInItsOwnCase) {
    struct Case {
        std::string url;
        DownloadKind kind;
    };
    const std::vector<Case> cases = {
        {"http://h/MANUAL_CVN_CACHING_REQUIRED/a.exe", DownloadKind::Manual},
        {"http://h/a.exe?MANUAL_CVN_CACHING_REQUIRED", DownloadKind::Manual},
        {"http://h/manual_cvn_caching_required/a.exe", DownloadKind::Automatic},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.url);
        SiteParse site;
        MenduleFiles mendule;
        site.Extract(Download(row.url), 7, mendule);
        const bool manual = row.kind == DownloadKind::Manual;
        const std::vector<TextPair> reference{{kSha1, "5"}};
        // The same reference must be in one list and missing from the other, so a file entered in
        // both would fail.
        EXPECT_EQ(mendule.manualFiles, manual ? reference : std::vector<TextPair>{});
        EXPECT_EQ(mendule.files, manual ? std::vector<TextPair>{} : reference);
        EXPECT_EQ(Describe(site.urls), std::vector<std::string>{(manual ? "M:5:" : "5:") + kSha1 +
                                                                " " + row.url + " sha1"});
    }
}

// Problems fall into two groups. An item without a hash is a URL problem and the script goes on,
// while a malformed digest in a statement is a syntax error that ends the script.
TEST_F(ExtractDownloadUrlsTest, UnusableStatementsAndScriptsAreListedAndStoreNothing) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> urlProblems;
        // The default initializers let rows without a syntax error leave out the last two lists.
        std::vector<std::string> syntaxErrors = {};
        std::vector<std::string> critical = {};
    };
    // The localhost, loopback and template rows are negligible and give no line; localhost.example
    // is a different host and is reported. The nohash item yields a single line, in the form with
    // the action, so it comes from the parser and the prefetch pass adds none. The digests fail
    // for different reasons: one has 39 digits, the other has the right length of 40 but is not
    // hex.
    const std::vector<Case> cases = {
        {"no hash", "download http://h/a.exe", {"Mendule ID: 7 Action: Act URL: http://h/a.exe"}},
        {"no hash, localhost in mixed case", "download http://LocalHost/a.exe", {}},
        {"no hash, loopback address with a port", "download http://127.0.0.1:8080/a.exe", {}},
        {"no hash, ending in TEMPLATE", "download http://h/setup.TEMPLATE", {}},
        {"no hash, beginning with template", "download template/setup.exe", {}},
        {"no hash, a host that only begins with localhost",
         "download http://localhost.example/a.exe",
         {"Mendule ID: 7 Action: Act URL: http://localhost.example/a.exe"}},
        {"nohash prefetch item",
         PrefetchBlock("add nohash prefetch item url=http://h/n size=1"),
         {"Mendule ID: 7 Action: Act URL: http://h/n"}},
        {"odd-length hash",
         Download("http://h/a", kSha1.substr(1)),
         {},
         {"Mendule ID: 7 Action: Act : Hash argument is invalid. (at line 2)"},
         {"critical: Syntax error on Mendule ID: 7 Action: Act : Hash argument is invalid. at "
          "line 2"}},
        {"hash with a g",
         Download("http://h/a", std::string(40, 'g')),
         {},
         {"Mendule ID: 7 Action: Act : Hash argument is invalid. (at line 2)"},
         {"critical: Syntax error on Mendule ID: 7 Action: Act : Hash argument is invalid. at "
          "line 2"}},
        {"both parses fail, so prefetch lines are not read",
         "add prefetch item url=http://h/b size=2 sha1=" + kSha1,
         {},
         {"Mendule ID: 7 Action: Act : Command invalid outside prefetch block. (at line 1)"},
         {"critical: Syntax error on Mendule ID: 7 Action: Act : Command invalid outside "
          "prefetch block. at line 1"}},
        {"empty script", "", {}},
        {"no download statements", "// nothing to fetch\nrun notepad.exe\n", {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SiteParse site;
        MenduleFiles mendule;
        // Captures the critical channel only, so the debug line about the retry cannot disturb the
        // comparison.
        testing_support::LogCapture log({"critical"});
        // Replace is used so that the prefetch pass, too, would be free to change the map if it
        // had a usable item.
        site.Extract(row.script, 7, mendule, UrlReplacement::Replace);
        EXPECT_EQ(site.urlProblems, row.urlProblems);
        EXPECT_EQ(site.syntaxErrors, row.syntaxErrors);
        EXPECT_EQ(log.Lines(), row.critical);
        EXPECT_TRUE(Describe(site.urls).empty());
        // An empty map alone would not do: the flag must also show that nothing was marked as
        // changed.
        EXPECT_FALSE(site.urls.IsModified());
        EXPECT_TRUE(mendule.files.empty() && mendule.manualFiles.empty());
    }
}

TEST_F(ExtractDownloadUrlsTest, WhatEarlierActionsStoredStaysWhenALaterScriptFails) {
    SiteParse site;
    MenduleFiles mendule;
    site.Extract(Download("http://h/MANUAL_CVN_CACHING_REQUIRED/a"), 7, mendule);
    // Keep and Quiet are the defaults, written out only to reach the action id, which tells the
    // two actions apart in the error line.
    site.Extract("endif\n" + Download("http://h/b"), 7, mendule, UrlReplacement::Keep,
                 Verbosity::Quiet, "Act2");
    EXPECT_EQ(mendule.manualFiles, (std::vector<TextPair>{{kSha1, "5"}}));
    EXPECT_TRUE(mendule.files.empty());
    EXPECT_EQ(site.syntaxErrors,
              std::vector<std::string>{
                  "Mendule ID: 7 Action: Act2 : Endif encountered without If. (at line 1)"});
    EXPECT_EQ(
        Describe(site.urls),
        std::vector<std::string>{"M:5:" + kSha1 + " http://h/MANUAL_CVN_CACHING_REQUIRED/a sha1"});
}

}  // namespace
