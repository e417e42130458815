/*
 * Runs scripts through the parser and compares the gathered items, flattened to text, together
 * with the version or the exact error type and line. A table holds the bulk of the cases and feeds
 * one parser object, so state left over from one script would show up in the next. Scripts that
 * might keep a reader from ever returning are first tried in a forked child. The remaining tests
 * take the algorithm record, the choice between hash arguments and the argument checks on their
 * own.
 */
#include "language/downloads/mirror_download_action_parser.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "language/actions/action_script_lines.h"
#include "language/actions/action_syntax_errors.h"
#include "language/downloads/accepted_hash_algorithms.h"
#include "language/downloads/download_argument_checks.h"
#include "testing/test_digests.h"

namespace {

using testing_support::kSha1;
using testing_support::kSha256;
// The digest of kSha1 in capitals, for rows that check that letter case does not matter.
const std::string kSha1Upper = "A94A8FE5CCB19BA61C4C0873D391E987982FBBD3";

// "url|size|alg:hash|name|wanted|ordinal" per item, joined by "; ".
std::string Describe(const DownloadItemList& items) {
    std::string text;
    for (std::size_t i = 0; i < items.Count(); ++i) {
        const DownloadItem& item = items.At(i);
        if (!text.empty()) text += "; ";
        text += item.GetURL() + "|" + item.GetSize() + "|" + item.GetHashAlgorithm() + ":" +
                item.GetHash() + "|" + item.GetName() + "|" + (item.IsWanted() ? "w" : "-") + "|" +
                std::to_string(item.GetOrdinal());
    }
    return text;
}

class MirrorDownloadActionParserTest : public testing::Test {
protected:
    // Choosing a hash asks the crypto library for the digest by name, so the library has to be set
    // up before the first script is parsed.
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
};

// A row describes either a success or a failure. With `error` null, the items and version are
// compared; otherwise the error's type, line and optional message are, and the row's `items` and
// `version` go unused.
struct CorpusRow {
    std::string script;
    HashPreference preference;
    // Empty also means that ParseActionScript must return false.
    std::string items;
    std::string version;
    std::optional<std::uint32_t> lines;  // none where counting meets an unknown line
    // Points at a type_info, which has static storage, so the rows can hold it without owning
    // anything.
    const std::type_info* error = nullptr;
    // Left empty where the wording is not checked.
    std::string_view message = {};
    std::uint32_t errorLine = 0;
};

constexpr HashPreference kFirst = HashPreference::FirstAlgorithm;
constexpr HashPreference kLatest = HashPreference::LatestAlgorithm;

std::vector<CorpusRow> Corpus() {
    // Ends inside an open quote and an open bracket: a row appends the digest and then "\")}" to
    // complete the line. Its size part makes the expected size 10.
    const std::string ci =
        "continue if {(size of current file = 10) and (sha1 of current file = \"";
    return {
        {"download http://h/a.exe", kFirst, "http://h/a.exe||sha1:||w|1", "0.0.0.0", 1},
        {"download http://h/a\n" + ci + kSha1 + "\")}", kFirst,
         "http://h/a|10|sha1:" + kSha1 + "||w|1", "0.0.0.0", 2},
        {"download http://h/a\n" + ci + kSha1Upper + "\")}", kLatest,
         "http://h/a|10|sha1:" + kSha1 + "||w|1", "0.0.0.0", 2},
        {"download http://h/a\n" + ci + kSha1.substr(1) + "\")}", kFirst, "", "", 2,
         &typeid(HashArgumentInvalid), "Hash argument is invalid.", 2},
        {"download http://h/a\n" + ci + "../../x\")}", kFirst, "", "", 2,
         &typeid(HashArgumentInvalid), "Hash argument is invalid.", 2},
        {"download http://h/a\n" + ci + kSha1 + "\")}\ncontinue if {size of current file is 99}",
         kFirst, "http://h/a|10|sha1:" + kSha1 + "||w|1", "0.0.0.0", 3},
        {"download http://h/a\ncontinue if {size of current file equals 7}", kFirst,
         "http://h/a|7|sha1:||w|1", "0.0.0.0", 2},
        {"download as a.exe http://h/x\nrun a.exe", kFirst, "http://h/x||sha1:|a.exe|w|1",
         "6.0.0.0", 2},
        {"download as .a http://h/x\nrun a", kFirst, "", "", 2, &typeid(DownloadNameError),
         "Download name is invalid.  Name must only be composed of ASCII characters a-z, A-Z, "
         "0-9, -, _, and non-leading periods.",
         2},
        {"download as .a http://h/x\ndownload http://h/y", kFirst, "", "", 2,
         &typeid(DownloadNameError), "", 2},
        {"download as a/b http://h/x", kFirst, "", "", 1, &typeid(DownloadNameError), "", 1},
        {"download save open http://h/y\ndownload now http://h/z", kFirst, "http://h/y||sha1:||w|1",
         "0.0.0.0", 2},
        {"prefetch a.exe sha1:" + kSha1 + " 5 http://h/a sha256:" + kSha256, kFirst,
         "http://h/a|5|sha256:" + kSha256 + "|a.exe|w|1", "6.0.0.0", 1},
        {"prefetch a.exe sha1:" + kSha1 + " 5 http://h/a sha256:" + kSha256, kLatest,
         "http://h/a|5|sha1:" + kSha1 + "|a.exe|w|1", "6.0.0.0", 1},
        {"prefetch a.exe size:5 http://h/a", kFirst, "", "", 1, &typeid(PrefetchCommandSyntaxError),
         "Prefetch command syntax error.", 1},
        {"prefetch a.exe sha1:" + kSha1 + " 5x http://h/a", kFirst, "", "", 1,
         &typeid(PrefetchCommandSyntaxError), "", 1},
        {"prefetch a.exe 5 http://h/a sha256:" + kSha256 + "00", kFirst, "", "", 1,
         &typeid(HashArgumentInvalid), "", 1},
        {"prefetch a.exe 5 http://h/a sha512:" + kSha256 + kSha256, kFirst, "", "", 1,
         &typeid(PrefetchCommandSyntaxError), "", 1},
        {"begin prefetch block\nadd prefetch item name=a size=1 url=http://h/a sha1=" + kSha1 +
             " ; name=b size=2 url=http://h/b sha256=" + kSha256 + "\nend prefetch block",
         kFirst, "http://h/a|1|sha1:" + kSha1 + "|a|w|1; http://h/b|2|sha256:" + kSha256 + "|b|w|2",
         "7.2.1.72", 3},
        {"begin prefetch block\nif {x}\nadd prefetch item url=http://h/a size=3 sha256= " +
             kSha256 + "\nendif\nend prefetch block",
         kFirst, "http://h/a|3|sha256:" + kSha256 + "||w|1", "7.2.1.72", 5},
        {"begin prefetch block\nadd prefetch item url=http://h/a size=3 sha1=" + kSha1 +
             " sha256=" + kSha256,
         kLatest, "http://h/a|3|sha1:" + kSha1 + "||w|1", "7.2.1.72", 2},
        {"begin prefetch block\nadd prefetch item url=http://h/a size=3 sha512=" + kSha256 +
             kSha256,
         kFirst, "", "", 2, &typeid(HashArgumentMissing),
         "Missing required argument <hashalgorithm>=.", 2},
        {"begin prefetch block\nadd prefetch item url=http://h/a size=1k sha1=" + kSha1, kFirst, "",
         "", 2, &typeid(PrefetchCommandSyntaxError), "", 2},
        {"begin prefetch block\nadd prefetch item url=http://h/a size sha1=" + kSha1, kFirst, "",
         "", 2, &typeid(ArgumentUnrecognized), "Argument is not recognized.", 2},
        {"begin prefetch block\nadd prefetch item foo=1 url=http://h/a size=1 sha1=" + kSha1,
         kFirst, "http://h/a|1|sha1:" + kSha1 + "||w|1", "7.2.1.72", 2},
        {"begin prefetch block\nadd prefetch item size=1 sha1=" + kSha1, kFirst, "", "", 2,
         &typeid(URLArgumentMissing), "Missing required argument url=.", 2},
        {"begin prefetch block\nadd prefetch item url=http://h/a sha1=" + kSha1, kFirst, "", "", 2,
         &typeid(SizeArgumentMissing), "Missing required argument size=.", 2},
        {"begin prefetch block\nadd prefetch item url=http://h/a size=1 sha1=../../x", kFirst, "",
         "", 2, &typeid(HashArgumentInvalid), "", 2},
        {"begin prefetch block\nadd prefetch item url=http://h/a size=1 sha256=" + kSha1, kFirst,
         "", "", 2, &typeid(HashArgumentInvalid), "", 2},
        {"begin prefetch block\nadd prefetch item name=../x url=http://h/a size=1 sha1=" + kSha1,
         kFirst, "", "", 2, &typeid(DownloadNameError), "", 2},
        {"begin prefetch block\nadd nohash prefetch item url=http://h/n", kFirst,
         "http://h/n||:||w|1", "7.2.1.72", 2},
        {"begin prefetch block\nadd nohash prefetch item url=http://h/n sha1=" + kSha1, kFirst, "",
         "", 2, &typeid(HashArgumentNotAllowed), "Argument not allowed <hashalgorithm>=.", 2},
        {"begin prefetch block\nadd nohash prefetch item url=http://h/n foo=1", kFirst, "", "", 2,
         &typeid(ArgumentUnrecognized), "", 2},
        {"begin prefetch block\nadd nohash prefetch item", kFirst, "", "", 2,
         &typeid(URLArgumentMissing), "", 2},
        {"if {a}\ndownload http://h/1\nelse\ndownload http://h/2\nendif", kFirst,
         "http://h/1||sha1:||w|1; http://h/2||sha1:||-|2", "6.0.0.0", 5},
        {"run a\nfrobnicate b\ndownload http://h/a", kFirst, "http://h/a||sha1:||w|1", "0.0.0.0",
         std::nullopt},
        {"begin prefetch block\nfrobnicate b", kFirst, "", "", std::nullopt,
         &typeid(InvalidInsidePrefetchBlock), "Command invalid inside prefetch block.", 2},
        {"run a\nwait b", kFirst, "", "0.0.0.0", 2},
        {"begin prefetch block\nadd prefetch item url={x} size=1 sha1=" + kSha1, kFirst, "",
         "7.2.1.72", 2},
        {"createfile until END\ndownload http://h/body\nEND\ndownload http://h/real", kFirst,
         "http://h/real||sha1:||w|1", "6.0.0.0", 4},
        {"download http://h/a\nrun a\r\ndownload http://h/b\r\n" + ci + kSha1 + "\")}", kFirst,
         "http://h/a||sha1:||w|1; http://h/b|10|sha1:" + kSha1 + "||w|2", "0.0.0.0", 4},
    };
}

TEST_F(MirrorDownloadActionParserTest, Corpus) {
    // Shared by the rows on purpose: a failed parse must not disturb the one after it.
    MirrorDownloadActionParser parser;
    for (const CorpusRow& row : Corpus()) {
        SCOPED_TRACE(row.script);
        DownloadItemList items;
        VersionNumber version;
        // The line counter is a separate function run over the same script, so it is checked for
        // failing rows as well.
        if (row.lines) {
            EXPECT_EQ(CountActionScriptLines(row.script), *row.lines);
        }
        try {
            const bool any =
                parser.ParseActionScript(row.script, items, version, std::nullopt, row.preference);
            // Getting this far means nothing was thrown. The assertion leaves the test when the
            // row expected an error, so the empty expectations below are not compared.
            ASSERT_EQ(row.error, nullptr) << "no error raised";
            // The return value must agree with the expected text: true exactly when items are
            // listed.
            EXPECT_EQ(any, !row.items.empty());
            EXPECT_EQ(Describe(items), row.items);
            EXPECT_EQ(FormatVersion(version), row.version);
            // The list is marked complete at the very end of a successful parse.
            EXPECT_TRUE(items.IsComplete());
        } catch (const ActionSyntaxError& error) {
            // Has to stop the test when no error was expected, since the next line dereferences
            // the pointer.
            ASSERT_NE(row.error, nullptr) << typeid(error).name() << " " << error.Message();
            // Applied to a reference, typeid gives the dynamic type, so a base class or a sibling
            // of the expected error does not pass.
            EXPECT_EQ(typeid(error), *row.error) << typeid(error).name();
            if (!row.message.empty()) {
                EXPECT_EQ(error.Message(), row.message);
            }
            EXPECT_EQ(error.LineNumber(), row.errorLine);
            // Holds even when the lines before the error had already raised the minimum version,
            // because the output is assigned only after success.
            EXPECT_EQ(FormatVersion(version), "0.0.0.0");
        }
    }
}

// Parses in a child process that an alarm ends, so that a reader that never returns
// fails its row at once instead of holding up the whole binary. True when the reader
// returned, with items or with a script error.
bool ParseReturnsInAChild(const std::string& script) {
    // The child gets a copy of the process, so its parser and lists have no effect on the parent.
    const pid_t child = ::fork();
    // The child leaves through _exit, which runs no exit handlers and flushes no stdio buffers
    // inherited from the test binary.
    if (child == 0) {
        ::alarm(5);
        try {
            MirrorDownloadActionParser parser;
            DownloadItemList items;
            VersionNumber version;
            (void)parser.ParseActionScript(script, items, version, std::nullopt, kFirst);
        } catch (const ActionSyntaxError&) {
        }
        ::_exit(0);
    }
    // Blocks until the child ends, which takes about five seconds at worst because of the alarm.
    int status = 0;
    // The conditions are tested in order: the fork worked, this child was the one waited for, it
    // exited by itself, and its code was 0. A child ended by the alarm dies from a signal, so
    // WIFEXITED is false and the result is false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST_F(MirrorDownloadActionParserTest, AControlByteWhereATokenMayBeginEndsTheReading) {
    struct Row {
        std::string script;
        std::string items;
        const std::type_info* error;
    };
    // Built in a loop rather than written as a table because each control byte is tried in two
    // scripts: five bytes give ten rows, and the one added after the loop makes eleven.
    std::vector<Row> rows;
    // In the first script the byte stands where "continue if" looks for an operator. The scan has
    // to end quietly and leave the download with its placeholders, so the row expects an item and
    // no error.
    for (const char byte : {'\x01', '\x08', '\x0b', '\x1f', '\x7f'}) {
        // Of these only a backspace ends a token, and without being white space: the
        // cursor stops on it.
        rows.push_back({"download http://h/a\ncontinue if {size " + std::string(1, byte),
                        "http://h/a||sha1:||w|1", nullptr});
        // This line names no hash, so it is refused whichever way the byte is read; what the row
        // adds is that the refusal comes at all instead of an endless loop.
        rows.push_back(
            {"prefetch a 1 u " + std::string(1, byte), "", &typeid(PrefetchCommandSyntaxError)});
    }
    // After the URL only hash arguments may follow, so the prefetch line is refused even
    // with a hash when the cursor cannot read it to its end.
    rows.push_back(
        {"prefetch a sha1:" + kSha1 + " 1 u \b", "", &typeid(PrefetchCommandSyntaxError)});
    MirrorDownloadActionParser parser;
    for (const Row& row : rows) {
        // PrintToString writes control bytes as escapes, which keeps the failing row readable in
        // the output.
        SCOPED_TRACE(testing::PrintToString(row.script));
        // Tried in the child first; when that does not succeed, the row is skipped, because
        // parsing the same script in this process could hang the test binary.
        if (!ParseReturnsInAChild(row.script)) {
            ADD_FAILURE() << "the reader did not return in time, or threw no script error";
            continue;
        }
        DownloadItemList items;
        VersionNumber version;
        try {
            (void)parser.ParseActionScript(row.script, items, version, std::nullopt, kFirst);
            // Only an expectation, so a row that fails here does not keep the later ones from
            // running.
            EXPECT_EQ(row.error, nullptr) << "no error raised";
            EXPECT_EQ(Describe(items), row.items);
        } catch (const ActionSyntaxError& error) {
            ASSERT_NE(row.error, nullptr) << typeid(error).name();
            EXPECT_EQ(typeid(error), *row.error) << typeid(error).name();
            EXPECT_EQ(error.LineNumber(), 1u);
        }
    }
}

TEST_F(MirrorDownloadActionParserTest, ParsingTwiceGivesTheSameResult) {
    // Enters a prefetch block and an "if", and raises the minimum version, so that there is parser
    // state which a second run could inherit.
    const std::string script =
        "begin prefetch block\nif {x}\nadd prefetch item url=http://h/a "
        "size=1 sha1=" +
        kSha1 + "\nendif\nend prefetch block";
    MirrorDownloadActionParser parser;
    // The second pass uses the same parser with a fresh list. A leftover block, version or hash
    // choice would change the item or the version, and the ordinal has to start at 1 again.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        DownloadItemList items;
        VersionNumber version;
        EXPECT_TRUE(parser.ParseActionScript(script, items, version, std::nullopt, kFirst));
        EXPECT_EQ(Describe(items), "http://h/a|1|sha1:" + kSha1 + "||w|1");
        EXPECT_EQ(FormatVersion(version), "7.2.1.72");
    }
}

TEST_F(MirrorDownloadActionParserTest, ToleratedPrefixesDecideWhichUnknownLinesPass) {
    // Giving a list at all changes the rule: unknown lines now need one of these prefixes, where
    // std::nullopt would let them pass.
    const std::vector<std::string> prefixes = {"frob"};
    MirrorDownloadActionParser parser;
    DownloadItemList items;
    VersionNumber version;
    // The unknown line is indented and still matches "frob", so leading blanks are not part of the
    // text that is compared.
    EXPECT_TRUE(parser.ParseActionScript("  frobnicate\ndownload http://h/a", items, version,
                                         prefixes, kFirst));
    try {
        (void)parser.ParseActionScript("run a\nzap\ndownload http://h/a", items, version, prefixes,
                                       kFirst);
        // Reached only if "zap", which has no listed prefix, was let through.
        FAIL() << "no UnknownCommand";
    } catch (const UnknownCommand& error) {
        EXPECT_EQ(error.LineNumber(), 2u);
    }
}

TEST(AcceptedHashAlgorithmsTest, ListsAndLookups) {
    const AcceptedHashAlgorithms& record = GetAcceptedHashAlgorithms();
    // Equal addresses show that the record is built once and then shared.
    EXPECT_EQ(&record, &GetAcceptedHashAlgorithms());
    // The order is compared, not just the contents, because hash preferences work by index: sha256
    // has to be 0 and sha1 has to be 1.
    EXPECT_EQ(CopyAcceptedHashAlgorithms(record), (std::vector<std::string>{"sha256", "sha1"}));
    EXPECT_EQ(CopyDownloadHashAlgorithms(record), (std::vector<std::string>{"sha256", "sha1"}));
    EXPECT_TRUE(IsAcceptedHashAlgorithm(record, "SHA1"));
    EXPECT_FALSE(IsAcceptedHashAlgorithm(record, "md5"));
}

class HashArgumentChoiceTest : public testing::Test {
protected:
    // SelectHashArgument rejects a name for which the crypto library has no digest, so these rows
    // depend on the setup as well.
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
};

TEST_F(HashArgumentChoiceTest, PreferenceDecidesWhichArgumentWins) {
    // The same order as the accepted list, but fixed here so that the expected indexes do not
    // depend on it.
    const std::vector<std::string> list = {"sha256", "sha1"};
    struct Row {
        HashPreference preference;
        std::vector<std::string_view> texts;
        std::string_view accepted;  // one letter per text: y or n
        std::size_t best;
    };
    // In the first row `best` starts at the largest size_t: sha1 (1) is below it, sha256 (0) is
    // below 1, and the second sha1 is not below 0, giving "yyn" and 0. In the third row it starts
    // at 0: sha256 (0) and then sha1 (1) are not below it, but the last sha256 is below 1, giving
    // "yyn" and 1. The md5 row covers a name outside the list, an empty algorithm, an empty text,
    // and a name accepted after trimming with its case ignored.
    const Row rows[] = {
        {kFirst, {"sha1:a", "sha256:b", "sha1:c"}, "yyn", 0},
        {kFirst, {"sha256:b", "sha1:a"}, "yn", 0},
        {kLatest, {"sha256:b", "sha1:a", "sha256:c"}, "yyn", 1},
        {kLatest, {"sha1:a", "sha256:b"}, "yn", 1},
        {kFirst, {"md5:x", ":x", "", " SHA256 :x"}, "nnny", 0},
        {kLatest, {"sha512:x", "nothing"}, "nn", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.accepted);
        // Restarted for each row, as the parser does for each statement or item; within a row it
        // carries over from text to text.
        std::size_t best = HashChoiceStart(row.preference);
        std::string accepted;
        for (std::string_view text : row.texts)
            accepted += SelectHashArgument(list, text, row.preference, best) ? 'y' : 'n';
        EXPECT_EQ(accepted, row.accepted);
        // In the last row nothing is accepted and `best` stays at its start of 0, which is also
        // the index of sha256. Only the return value tells whether an argument was taken.
        EXPECT_EQ(best, row.best);
    }
    EXPECT_FALSE(IsUsableHashAlgorithm("no-such-digest"));
    EXPECT_TRUE(IsUsableHashAlgorithm("sha256"));
}

TEST(DownloadArgumentChecksTest, ValidatorsRefuseWhatTheyMust) {
    struct Row {
        // A label for the trace output only; the check itself is picked by the function pointer.
        std::string_view what;
        // The three validators share this signature, which lets a single table and loop cover
        // them.
        void (*check)(std::string_view, std::uint32_t);
        std::string text;
        const std::type_info* error;
    };
    // 18446744073709551615 is the largest unsigned 64-bit value and passes; one more overflows and
    // is refused. The refused hashes are one digit too long, a path, 39 good digits followed by
    // "g", a sha1 digest under the name sha256, an unknown algorithm, and a digest without a
    // colon. The two bytes "\xc3\xa9" are a UTF-8 letter, which is outside the ASCII set allowed
    // in names.
    const Row rows[] = {
        {"name", ValidateDownloadName, "", nullptr},
        {"name", ValidateDownloadName, "a.b-c_D9", nullptr},
        {"name", ValidateDownloadName, ".hidden", &typeid(DownloadNameError)},
        {"name", ValidateDownloadName, "a b", &typeid(DownloadNameError)},
        {"name", ValidateDownloadName, "..", &typeid(DownloadNameError)},
        {"name", ValidateDownloadName, "\xc3\xa9", &typeid(DownloadNameError)},
        {"size", ValidateSizeArgument, "", nullptr},
        {"size", ValidateSizeArgument, "size:null", nullptr},
        {"size", ValidateSizeArgument, "null", nullptr},
        {"size", ValidateSizeArgument, "size:18446744073709551615", nullptr},
        {"size", ValidateSizeArgument, "18446744073709551616", &typeid(PrefetchCommandSyntaxError)},
        {"size", ValidateSizeArgument, "Size:1", &typeid(PrefetchCommandSyntaxError)},
        {"size", ValidateSizeArgument, "-1", &typeid(PrefetchCommandSyntaxError)},
        {"hash", ValidateHashValue, "sha1:" + kSha1, nullptr},
        {"hash", ValidateHashValue, "SHA1:" + kSha1Upper, nullptr},
        {"hash", ValidateHashValue, "sha256:" + kSha256, nullptr},
        {"hash", ValidateHashValue, "sha1:" + kSha1 + "0", &typeid(HashArgumentInvalid)},
        {"hash", ValidateHashValue, "sha1:../../x", &typeid(HashArgumentInvalid)},
        {"hash", ValidateHashValue, "sha1:" + kSha1.substr(0, 39) + "g",
         &typeid(HashArgumentInvalid)},
        {"hash", ValidateHashValue, "sha256:" + kSha1, &typeid(HashArgumentInvalid)},
        {"hash", ValidateHashValue, "whirl:" + kSha1, &typeid(HashArgumentInvalid)},
        {"hash", ValidateHashValue, kSha1, &typeid(HashArgumentInvalid)},
    };
    for (const Row& row : rows) {
        // The text is part of the trace because several rows share a label.
        SCOPED_TRACE(std::string(row.what) + " " + row.text);
        try {
            // The validators do not work out a line themselves; 12 is an arbitrary number that has
            // to come back unchanged in the error.
            row.check(row.text, 12);
            EXPECT_EQ(row.error, nullptr);
        } catch (const ActionSyntaxError& error) {
            ASSERT_NE(row.error, nullptr) << typeid(error).name();
            EXPECT_EQ(typeid(error), *row.error);
            EXPECT_EQ(error.LineNumber(), 12u);
        }
    }
}

}  // namespace
