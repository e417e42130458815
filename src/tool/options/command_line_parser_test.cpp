/*
 * Feeds argument lists to the command line parser and compares the returned record, the exact
 * error text and the process-wide TLS cipher list with expected values. The fixture supplies a
 * scratch directory as the tool folder and a logger that writes to /dev/null; the folder test
 * builds a capturing logger for each row instead, because it compares messages. Tables hold the
 * expected results row by row, with a trace naming the failing row. The last test changes state
 * shared by the whole process, so it looks at the default cipher list before it sets another and
 * resets the list at the end.
 */
#include "tool/options/command_line_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "crypto/tls/tls_cipher_list.h"
#include "testing/captured_stream.h"
#include "testing/scratch_directory.h"

namespace {

// GoogleTest builds a new fixture for each test, so folders made by one test are not seen by the
// next. The order of the members matters: log_ is constructed from sink_, which must therefore be
// declared before it.
class CommandLineParserTest : public ::testing::Test {
protected:
    CommandLineOptions Parse(const std::vector<std::string>& arguments) {
        return ParseCommandLine(arguments, FileLocation(folder_.Path().string()), log_);
    }

    testing_support::ScratchDirectory folder_;
    std::FILE* sink_ = std::fopen("/dev/null", "w");
    ToolLogger log_{sink_, sink_};
    ~CommandLineParserTest() override { std::fclose(sink_); }
};

TEST_F(CommandLineParserTest, NumbersAreClampedOrKeptAsThePartsSay) {
    // 99999999999 does not fit 32 bits; the row for it expects this limit, neither a wrapped
    // number nor an error.
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::vector<std::string> arguments;
        std::int32_t downloads, timeout, logDays, debugLogDays;
    };
    // The columns a row does not aim at show the defaults 2, 0, 30 and 10. A download count is
    // held to 1..8, so 0 becomes 1 and 9 becomes 8, and a following option such as -file is not
    // taken as the count. Retention has a lower limit below which the default returns, except that
    // 0 is kept: -logretention turns 2 into 30 but keeps 3, while -dlr keeps 2 and
    // -debugLogRetention turns 1 into 10.
    const Case cases[] = {
        {{"-download"}, 2, 0, 30, 10},         {{"-download", "-file", "f"}, 2, 0, 30, 10},
        {{"-download", "0"}, 1, 0, 30, 10},    {{"-download", "9"}, 8, 0, 30, 10},
        {{"-download", "5"}, 5, 0, 30, 10},    {{"-timeout", ""}, 2, 0, 30, 10},
        {{"-timeout", "30"}, 2, 30, 30, 10},   {{"-timeout", "3600"}, 2, 3600, 30, 10},
        {{"-logretention", "0"}, 2, 0, 0, 10}, {{"-logretention", "2"}, 2, 0, 30, 10},
        {{"-logretention", "3"}, 2, 0, 3, 10}, {{"-logretention", "99999999999"}, 2, 0, max, 10},
        {{"-dlr", "0"}, 2, 0, 30, 0},          {{"-debugLogRetention", "1"}, 2, 0, 30, 10},
        {{"-DLR", "2"}, 2, 0, 30, 2},
    };
    for (const Case& c : cases) {
        // The size check keeps rows with a lone option, such as -download, from reading a second
        // argument that is not there.
        SCOPED_TRACE(c.arguments.front() + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
        const CommandLineOptions options = Parse(c.arguments);
        EXPECT_TRUE(options.ok);
        EXPECT_EQ(options.downloadCount, c.downloads);
        EXPECT_EQ(options.timeoutSeconds, c.timeout);
        EXPECT_EQ(options.logRetentionDays, c.logDays);
        EXPECT_EQ(options.debugLogRetentionDays, c.debugLogDays);
    }
}

TEST_F(CommandLineParserTest, ParsingStopsAtTheFirstErrorKeepingWhatCameBefore) {
    // -V in capitals is the argument that fails, although -SITE and -DLR are accepted in capitals
    // by other tests. The flag of -help was set before it and stays; -run comes after it and is
    // not reached.
    const CommandLineOptions options = Parse({"-help", "-V", "-run"});
    EXPECT_FALSE(options.ok);
    EXPECT_TRUE(options.Has(OptionFlag::Help));
    EXPECT_FALSE(options.Has(OptionFlag::Run));
}

TEST_F(CommandLineParserTest, FilterOptionsFillTheFilterOncePerOccurrence) {
    using Values = std::vector<std::string>;
    // Repeated options add to the list: "Critical, Important" is split at the comma without its
    // blank, and Low is appended to make three values. Duplicates are kept, so CVE-1 given twice
    // is stored twice. A lone comma yields no value at all, yet the filter still counts as active.
    const struct {
        std::vector<std::string> arguments;
        Values severities, cves;
        bool includeCorrupt, active;
    } cases[] = {
        {{"-fseverity", "Critical, Important", "-FSEVERITY", "Low"},
         {"Critical", "Important", "Low"},
         {},
         false,
         true},
        {{"-fcve", "CVE-1", "-fcve", "CVE-1"}, {}, {"CVE-1", "CVE-1"}, false, true},
        {{"-fsource", ","}, {}, {}, false, true},
        {{"-includecorrupt"}, {}, {}, true, true},
        {{"-site", "s.txt"}, {}, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const CommandLineOptions options = Parse(c.arguments);
        // A fatal check: it leaves the test at the first row that fails to parse, since the filter
        // of a stopped parse would say little.
        ASSERT_TRUE(options.ok);
        EXPECT_EQ(options.filter.Severities(), c.severities);
        EXPECT_EQ(options.filter.CveIds(), c.cves);
        EXPECT_EQ(options.filter.IncludeCorrupt(), c.includeCorrupt);
        EXPECT_EQ(options.filter.IsActive(), c.active);
        // The flag and the filter's own IsActive must agree in each row, including the one with
        // -site, where both are false.
        EXPECT_EQ(options.Has(OptionFlag::FilterGiven), c.active);
    }
    // Zero days is a real limit and not the absence of one, so a date must be set.
    const CommandLineOptions days = Parse({"-fdays", "0"});
    EXPECT_TRUE(days.filter.ModifiedSince().has_value());
}

TEST_F(CommandLineParserTest, OptionsRecordTheirFlagsAndTexts) {
    const CommandLineOptions options =
        Parse({"-SITE", "s.txt", "-createfilelist", "a", "-File", "b", "-fsource", "Corvane",
               "-fdays", "x", "-proxy", "p:1"});
    EXPECT_FALSE(options.ok) << "-fdays x is not a number";
    EXPECT_TRUE(options.Has(OptionFlag::Site));
    EXPECT_EQ(options.siteListFile, "s.txt");
    EXPECT_EQ(options.fileList, "b") << "the later of -createfilelist and -file is kept";
    EXPECT_EQ(options.filter.Sources(), std::vector<std::string>{"Corvane"});
    EXPECT_TRUE(options.Has(OptionFlag::FilterGiven));
    EXPECT_FALSE(options.Has(OptionFlag::TransportGiven)) << "parsing stopped before -proxy";

    // Giving -usehttps twice is accepted and has the same effect as giving it once.
    const CommandLineOptions https = Parse({"-usehttps", "-usehttps", "-cacert", "ca.pem"});
    EXPECT_TRUE(https.ok);
    EXPECT_EQ(https.httpsChoice, HTTPSChoice::Use);
    ASSERT_TRUE(https.caFile.has_value());
    // The path is kept as written, with no folder put in front, and parsing succeeds although the
    // test creates no ca.pem in its folder.
    EXPECT_EQ(https.caFile->GetText(), "ca.pem");
}

// -temp and -cache read their values by one rule, judged while parsing: a relative path
// must end inside the tool folder, and -temp must name a folder that is there.
TEST_F(CommandLineParserTest, FolderOptionsAreJudgedByOneRuleWhileParsing) {
    // There is deliberately no work/x: the row with work/x/../deeper passes only if the dots are
    // resolved in the text of the path, because the file system could not walk through a missing
    // folder.
    std::filesystem::create_directories(folder_.Path() / "work" / "deeper");
    // The temporary stream is closed at the end of this statement, so the file is there before any
    // row is parsed.
    std::ofstream(folder_.Path() / "afile") << "a file";
    const std::string dir = folder_.Path().string();
    // The shared end of the messages for values that lead out of the tool folder or name the
    // folder itself.
    const std::string kAccepted =
        ": a relative value names a folder inside the tool folder; give any other folder as an "
        "absolute path\n";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string temporaryFolder;  // empty: none
        std::string error;            // empty: accepted
    };
    // A value refused by the path rule leaves no temporary folder in the record, but a missing
    // folder or a plain file does: the resolved path is stored before the disk is asked. An empty
    // value is an error for -temp and accepted for -cache.
    const Case cases[] = {
        {"-temp of a name", {"-temp", "work"}, dir + "/work", ""},
        {"-temp of the current folder's name", {"-temp", "./work/."}, dir + "/work", ""},
        {"-temp deeper inside", {"-temp", "work/x/../deeper"}, dir + "/work/deeper", ""},
        {"-temp of an absolute path", {"-temp", dir + "/work/"}, dir + "/work", ""},
        {"-temp leading out",
         {"-temp", "../work"},
         "",
         "ERROR: The -temp value ../work leads out of the tool folder" + kAccepted},
        {"-temp of the tool folder itself",
         {"-temp", "."},
         "",
         "ERROR: The -temp value . names the tool folder itself" + kAccepted},
        {"-temp of an empty value",
         {"-temp", ""},
         "",
         "ERROR: -temp must be used with a folder name used as temporary folder.\n"},
        {"-temp of a missing folder",
         {"-temp", "/no/such/folder"},
         "/no/such/folder",
         "ERROR: Specified temporary folder /no/such/folder does not exist.\n"},
        {"-temp of a file",
         {"-temp", "afile"},
         dir + "/afile",
         "ERROR: Specified temporary folder " + dir + "/afile is not a folder.\n"},
        {"-cache of the current folder's name", {"-cache", "./mycache"}, "", ""},
        {"-cache of a name and the current folder", {"-cache", "mycache/."}, "", ""},
        {"-cache of an empty value", {"-cache", ""}, "", ""},
        {"-cache leading out",
         {"-cache", "../cachex"},
         "",
         "ERROR: The -cache value ../cachex leads out of the tool folder" + kAccepted},
        {"-cache of an illegal name",
         {"-cache", "a:b"},
         "",
         "ERROR: The -cache value a:b cannot name a folder inside the tool folder: illegal file "
         "name\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // New streams for each row keep the error text of one row out of the comparison of the
        // next.
        testing_support::CapturedStream notices;
        testing_support::CapturedStream errors;
        ToolLogger log(notices.Get(), errors.Get());
        const CommandLineOptions options = ParseCommandLine(row.arguments, FileLocation(dir), log);
        EXPECT_EQ(options.ok, row.error.empty());
        // The flag is expected in the failing -temp rows too, so it is set before the value is
        // judged.
        EXPECT_EQ(options.Has(OptionFlag::Temp), row.arguments[0] == "-temp");
        EXPECT_EQ(options.temporaryFolder ? options.temporaryFolder->GetText() : "",
                  row.temporaryFolder);
        EXPECT_EQ(errors.Text(), row.error);
    }
}

TEST(CipherListOption, PatternAcceptsTheCharactersOfTheRange) {
    struct Case {
        const char* list;
        bool accepted;
    };
    // In ASCII the range runs from 0x2B to 0x5F and takes in the comma, the semicolon and "@". The
    // blank (0x20), "|" (0x7C) and "~" (0x7E) lie outside it and outside the lower-case letters,
    // and one such character rejects the whole list.
    const Case cases[] = {
        {"HIGH:!aNULL:!MD5", true},
        {"ECDHE+AESGCM:@STRENGTH", true},
        {"A1,B2;C3", true},
        // ":" lies in the range from "+" to "_", so empty parts pass the pattern.
        {"HIGH:", true},
        {":HIGH", true},
        {"HIGH !aNULL", false},
        {"", false},
        {"HIGH|LOW", false},
        {"high~low", false},
        // Not UTF-8, and UTF-8 beyond ASCII.
        {"HIGH:\xff\xfe", false},
        {"HIGH:\xc3\xa9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(MatchesCipherListPattern(c.list), c.accepted);
    }
}

TEST_F(CommandLineParserTest, CipherListTakesEffectOnlyWhenOpenSSLKnowsIt) {
    // Lists are judged by what OpenSSL knows, so the library is set up before the first parse.
    InitializeCrypto(CryptoMode::Normal);
    // The name consists of capitals and would pass the character pattern, so this rejection comes
    // from the later check against OpenSSL. Neither the record nor the process-wide list may
    // change.
    const CommandLineOptions unknown = Parse({"-tlscipherlist", "NOSUCHCIPHER"});
    EXPECT_FALSE(unknown.ok);
    EXPECT_TRUE(unknown.tlsCipherList.empty());
    EXPECT_EQ(GetTLSCipherList(), kDefaultTLSCipherList);

    const CommandLineOptions known = Parse({"-tlscipherlist", "HIGH:!aNULL"});
    EXPECT_TRUE(known.ok);
    EXPECT_TRUE(known.Has(OptionFlag::TlsCipherList));
    EXPECT_EQ(GetTLSCipherList(), "HIGH:!aNULL");
    // The list outlives the fixture, so HIGH:!aNULL must not stay behind for tests that run later
    // in this process. The checks above are non-fatal, which means this line is reached even when
    // one of them fails.
    SetTLSCipherList("");
}

}  // namespace
