#include "tool/options/command_line_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "crypto/tls/tls_cipher_list.h"
#include "testing/scratch_directory.h"

namespace {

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
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::vector<std::string> arguments;
        std::int32_t downloads, timeout, logDays, debugLogDays;
    };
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
    const CommandLineOptions options = Parse({"-help", "-V", "-run"});
    EXPECT_FALSE(options.ok);
    EXPECT_TRUE(options.Has(OptionFlag::Help));
    EXPECT_FALSE(options.Has(OptionFlag::Run));
}

TEST_F(CommandLineParserTest, FilterOptionsFillTheFilterOncePerOccurrence) {
    using Values = std::vector<std::string>;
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
        ASSERT_TRUE(options.ok);
        EXPECT_EQ(options.filter.Severities(), c.severities);
        EXPECT_EQ(options.filter.CveIds(), c.cves);
        EXPECT_EQ(options.filter.IncludeCorrupt(), c.includeCorrupt);
        EXPECT_EQ(options.filter.IsActive(), c.active);
        EXPECT_EQ(options.Has(OptionFlag::FilterGiven), c.active);
    }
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

    const CommandLineOptions https = Parse({"-usehttps", "-usehttps", "-cacert", "ca.pem"});
    EXPECT_TRUE(https.ok);
    EXPECT_EQ(https.httpsChoice, HTTPSChoice::Use);
    ASSERT_TRUE(https.caFile.has_value());
    EXPECT_EQ(https.caFile->GetText(), "ca.pem");
}

TEST_F(CommandLineParserTest, TemporaryFolderIsResolvedAgainstTheToolFolder) {
    std::filesystem::create_directory(folder_.Path() / "work");
    const CommandLineOptions relative = Parse({"-temp", "work"});
    EXPECT_TRUE(relative.ok);
    EXPECT_EQ(relative.temporaryFolder->GetText(), (folder_.Path() / "work").string());

    const CommandLineOptions escaping = Parse({"-temp", "../work"});
    EXPECT_TRUE(escaping.ok) << "\"..\" cannot leave the tool folder";
    EXPECT_EQ(escaping.temporaryFolder->GetText(), (folder_.Path() / "work").string());

    const CommandLineOptions missing = Parse({"-temp", "/no/such/folder"});
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.Has(OptionFlag::Temp));
}

TEST(CipherListOption, PatternAcceptsTheCharactersOfTheRange) {
    struct Case {
        const char* list;
        bool accepted;
    };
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
    InitializeCrypto(CryptoMode::Normal);
    const CommandLineOptions unknown = Parse({"-tlscipherlist", "NOSUCHCIPHER"});
    EXPECT_FALSE(unknown.ok);
    EXPECT_TRUE(unknown.tlsCipherList.empty());
    EXPECT_EQ(GetTLSCipherList(), kDefaultTLSCipherList);

    const CommandLineOptions known = Parse({"-tlscipherlist", "HIGH:!aNULL"});
    EXPECT_TRUE(known.ok);
    EXPECT_TRUE(known.Has(OptionFlag::TlsCipherList));
    EXPECT_EQ(GetTLSCipherList(), "HIGH:!aNULL");
    SetTLSCipherList("");
}

}  // namespace
