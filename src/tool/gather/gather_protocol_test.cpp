/*
 * Checks the gather's request options, headers, diff addresses, archive names and size notices
 * without any network traffic. Most tests walk a table of rows, with SCOPED_TRACE naming the row
 * that fails. The rows sit on the boundaries where a result changes, so moving a limit in the code
 * means moving its rows here.
 */
#include "tool/gather/gather_protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tool/gather/gather_names.h"
#include "tool/gather/gather_notices.h"

namespace {

// Stands for a system without a proxy: empty texts, port 0 and both switches off, so that the
// options under test depend on the other arguments alone.
class NoProxy : public ProxyInfo {
public:
    std::string GetProxyHost() const override { return {}; }
    std::string GetProxyUser() const override { return {}; }
    std::string GetProxyPassword() const override { return {}; }
    std::uint32_t GetProxyPort() const override { return 0; }
    std::string GetProxyAuthMethods() const override { return {}; }
    std::string GetProxyExceptionList() const override { return {}; }
    bool UseProxyForDownstream() const override { return false; }
    bool UseProxySecureTunnel() const override { return false; }
};

TEST(GatherRequestOptionsTest, TimeOutGivesInactivityAndCappedConnectTimeOuts) {
    struct Row {
        std::uint32_t timeout;
        std::int64_t inactivitySeconds;
        std::int64_t connectSeconds;
    };
    // The row for 0 pins the defaults, 30 seconds of inactivity and 10 to connect. At 300 both
    // time-outs still agree; 301 is the first value at which the connect time-out stays behind.
    // The last row is the largest 32-bit value and fails if the product is computed in 32 bits.
    const Row rows[] = {
        {0, 30, 10},
        {1, 1, 1},
        {120, 120, 120},
        {300, 300, 300},
        {301, 301, 300},
        {500, 500, 300},
        {4294967295u, 4294967295, 300},
    };
    Interruptor interruptor;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.timeout);
        const HTTPRequestOptions options =
            MakeGatherRequestOptions(HTTPSConfig{}, interruptor, NoProxy(), row.timeout);
        EXPECT_EQ(options.inactivityLimitMicroseconds, row.inactivitySeconds * 1'000'000);
        EXPECT_EQ(options.connectTimeoutMicroseconds, row.connectSeconds * 1'000'000);
        EXPECT_EQ(options.userAgent, "MakeMirrorArchive 9.5.13.130");
        // The options hold the address of the caller's interruptor, not a copy, so an interruption
        // raised later is seen by the request.
        EXPECT_EQ(options.interruptor, &interruptor);
    }
}

TEST(GatherRequestOptionsTest, HTTPSModeAndCAFileAndVerificationStayOn) {
    struct Row {
        HTTPSMode mode;
        const char* caFile;
        std::optional<std::string> expectedCAFile;
    };
    // A CA file is expected only when the mode may use HTTPS and the path is not empty. The Never
    // row shows that a given path is ignored, and the rows with "" show that an empty path counts
    // as no file at all.
    const Row rows[] = {
        {HTTPSMode::Never, "/tool/ca-bundle.crt", std::nullopt},
        {HTTPSMode::Always, "/tool/ca-bundle.crt", "/tool/ca-bundle.crt"},
        {HTTPSMode::Preferred, "/tool/ca-bundle.crt", "/tool/ca-bundle.crt"},
        {HTTPSMode::Always, "", std::nullopt},
        {HTTPSMode::Preferred, "", std::nullopt},
    };
    Interruptor interruptor;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.mode)) + " " + row.caFile);
        const HTTPRequestOptions options = MakeGatherRequestOptions(
            HTTPSConfig{row.mode, FileLocation(row.caFile)}, interruptor, NoProxy(), 0);
        EXPECT_EQ(options.httpsMode, row.mode);
        // An absent file maps to nullopt rather than to an empty text, so that the rows can tell
        // "not set" from "set to an empty path".
        EXPECT_EQ(options.caFile ? std::optional(options.caFile->GetText()) : std::nullopt,
                  row.expectedCAFile);
        // Without a CA file a server still has to prove itself: no silent trust.
        EXPECT_TRUE(options.verifyPeer);
        EXPECT_TRUE(options.verifyHost);
    }
}

using Values = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Copies the headers into plain pairs, in the order in which GetEntries yields them, so that a
// whole set can be compared at once and a mismatch shows every name and value.
Values ValuesOf(const HTTPHeaderMap& headers) {
    Values values;
    for (const auto& [name, list] : headers.GetEntries()) values.emplace_back(name, list);
    return values;
}

TEST(GatherHeadersTest, DirectoryAndFileHeaderSets) {
    // The expected order is that of the names, not that in which MakeDirectoryHeaders adds them:
    // x_corvane_directory is added first but comes fifth.
    EXPECT_EQ(ValuesOf(MakeDirectoryHeaders(0)),
              (Values{{"Cache-Control", {"no-cache"}},
                      {"Pragma", {"no-cache"}},
                      {"x_corvane_client_site_version", {"0"}},
                      {"x_corvane_client_valid", {"true"}},
                      {"x_corvane_directory", {"signed"}},
                      {"x_corvane_last_server_date", {"<enterprisemirror>"}}}));
    EXPECT_EQ(ValuesOf(MakeDirectoryHeaders(4294967295u))[2].second,
              std::vector<std::string>{"4294967295"});
    const Values file = ValuesOf(MakeFileHeaders());
    // The size is asserted rather than expected, since file[0] on the next line would be out of
    // range for an empty set.
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].second, std::vector<std::string>{"Keep-Alive"});
}

TEST(GatherDiffURLTest, TheListsURLFirstThenTheBaseURLThenNone) {
    struct Row {
        const char* name;
        const char* listDiffURL;
        const char* diffBaseURL;
        std::optional<std::string> expected;
    };
    // The first row gives both addresses, and the list's wins. A base ending in "diff_" and one
    // ending in a slash lead to the same result, because only what follows the last slash is
    // replaced. With both empty there is no address to build, hence nullopt.
    const Row rows[] = {
        {"__diffsite9", "http://h/s/diffs/diff_7", "http://h/other/diff_",
         "http://h/s/diffs/__diffsite9"},
        {"__diffsite9", "", "http://h/s/diffs/diff_", "http://h/s/diffs/__diffsite9"},
        {"__diffsite9", "", "http://h/s/diffs/", "http://h/s/diffs/__diffsite9"},
        {"__diffsite9", "http://h/s/diff_7?x=1", "", "http://h/s/__diffsite9"},
        {"a b:c", "", "http://h/s/d", "http://h/s/a%20b%3ac"},
        {"__diffsite9", "", "", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.listDiffURL) + " | " + row.diffBaseURL);
        EXPECT_EQ(ResolveDiffURL(row.name, row.listDiffURL, row.diffBaseURL), row.expected);
    }
    EXPECT_EQ(DiffFileName(0), "__diffsite0");
    EXPECT_EQ(DiffFileName(123), "__diffsite123");
}

TEST(GatherNamesTest, ArchiveNameIsTheURLsChecksumInDecimal) {
    // Two of the checksums lie above 2,147,483,647, so a conversion through a signed 32-bit number
    // would print a minus sign and fail here.
    const std::pair<const char*, const char*> rows[] = {
        {"123456789", "archive_4236843288"},  // the CRC-32/BZIP2 check value
        {"", "archive_0"},
        {"http://127.0.0.1/a", "archive_3229484193"},
    };
    for (const auto& [url, expected] : rows) {
        SCOPED_TRACE(url);
        EXPECT_EQ(MirrorArchiveName(url), expected);
    }
}

TEST(GatherNoticesTest, SizeNoticeByListedBytesAndEntries) {
    const std::string k350 =
        " This site is larger than 350MB. Gathering this site may take long time. Please wait.";
    const std::string kFiles =
        " This site contains more than 1,000 files. Gathering this site may take time. Please "
        "wait.";
    const std::string k100 =
        " This site is larger than 100MB. Gathering this site may take time. Please wait.";
    struct Row {
        std::uint64_t bytes;
        std::uint64_t entries;
        std::string expected;
    };
    // 367,001,600 is 350 times 1,048,576 and 104,857,600 is 100 times that; one byte less misses
    // each notice. The file count has to exceed 1,000, so 1000 entries do not bring its notice but
    // 1001 do, even at 100 MiB. UINT64_MAX shows that the largest size still compares as large.
    const Row rows[] = {
        {367'001'599, 1001, kFiles},
        {367'001'600, 1001, k350},
        {367'001'600, 0, k350},
        {104'857'599, 1000, ""},
        {104'857'600, 1000, k100},
        {104'857'600, 1001, kFiles},
        {0, 0, ""},
        {UINT64_MAX, 0, k350},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.bytes) + " bytes, " + std::to_string(row.entries));
        EXPECT_EQ(SiteSizeNotice(row.bytes, row.entries), row.expected);
    }
}

}  // namespace
