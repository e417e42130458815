/*
 * Checks the operator list through its public interface: a table of texts for parsing, a table of
 * entry pairs for uniqueness, and direct calls for lookup and index errors. The parse rows end in
 * ExpectEntries, which compares the filled list with the expected entries field by field. Each
 * table row builds a fresh list, so rows do not affect one another and a new one can go anywhere
 * in its table.
 */
#include "crypto/masthead/masthead_operator_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Mirrors an entry with plain strings so that a row can write it as a braced list. The values in
// the rows follow the order of these members; the three flags at the end would swap silently if
// that order changed.
struct Expected {
    std::int32_t sequence;
    std::string commonName;
    std::string type;
    std::string databaseName;
    bool actionsEnabled;
    bool isUnique;
    bool dbis;
};

void ExpectEntries(const MastheadOperatorList& list, const std::vector<Expected>& expected) {
    // ASSERT_EQ leaves only this helper, not the calling test. It has to come first: with fewer
    // entries than expected, list.At(i) would throw BadOperatorIndex instead of reporting the
    // sizes.
    ASSERT_EQ(list.Size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const MastheadOperatorEntry& entry = list.At(i);
        EXPECT_EQ(entry.sequence, expected[i].sequence);
        EXPECT_EQ(entry.commonName.view(), expected[i].commonName);
        EXPECT_EQ(entry.type.view(), expected[i].type);
        EXPECT_EQ(entry.databaseName.view(), expected[i].databaseName);
        EXPECT_EQ(entry.actionsEnabled, expected[i].actionsEnabled);
        EXPECT_EQ(entry.isUnique, expected[i].isUnique);
        EXPECT_EQ(entry.dbis, expected[i].dbis);
    }
}

// A text can be a list and still give no entries, so isList is checked apart from them: entries
// alone could not tell a refused text from a list whose lines were all skipped.
struct ParseCase {
    std::string name;
    std::string text;
    PercentDecoding decoding;
    bool isList;
    std::vector<Expected> entries;
};

// A std::string and not a literal, so that + can join it to the line in a row. Its 11 bytes alone
// are one too few to be accepted as a list.
const std::string kHead = "version=2\r\n";

TEST(MastheadOperatorList, ParsesTheLinesThatNameEveryRequiredField) {
    // The rows for a single bad value differ from the first row only there, so that value must be
    // what drops the line. For sequences, 2147483647 is the largest kept, while 0 and 2147483648
    // are skipped. The value " 4 2" reads as 42 because spaces are ignored, but "1x" drops its
    // line.
    const std::vector<ParseCase> cases = {
        {"one entry",
         kHead + ":seq=1:cn=A:type=T:dbname=a:actions=Enable:\r\n",
         PercentDecoding::On,
         true,
         {{1, "A", "T", "a", true, true, false}}},
        {"no line break after the line",
         kHead + ":seq=1:cn=A:type=T:dbname=a:actions=Enable:",
         PercentDecoding::On,
         true,
         {}},
        {"fields in any order, dbis in any case",
         kHead + ":dbis=TRUE:actions=Disable:dbname=d:type=T:cn=C:seq= 4 2:\r\n",
         PercentDecoding::On,
         true,
         {{42, "C", "T", "d", false, true, true}}},
        {"actions must be exactly Enable",
         kHead + ":seq=1:cn=A:type=T:dbname=a:actions=enable:\r\n",
         PercentDecoding::On,
         true,
         {{1, "A", "T", "a", false, true, false}}},
        {"last field without closing colon is empty",
         kHead + ":seq=1:cn=A:type=T:dbname=a:actions=Enable\r\n",
         PercentDecoding::On,
         true,
         {}},
        {"sequence 0",
         kHead + ":seq=0:cn=A:type=T:dbname=a:actions=Enable:\r\n",
         PercentDecoding::On,
         true,
         {}},
        {"sequence 2^31",
         kHead + ":seq=2147483648:cn=A:type=T:dbname=a:actions=Enable:\r\n",
         PercentDecoding::On,
         true,
         {}},
        {"sequence 2^31-1",
         kHead + ":seq=2147483647:cn=A:type=T:dbname=a:actions=Enable:\r\n",
         PercentDecoding::On,
         true,
         {{2147483647, "A", "T", "a", true, true, false}}},
        {"sequence with a letter",
         kHead + ":seq=1x:cn=A:type=T:dbname=a:actions=Enable:\r\n",
         PercentDecoding::On,
         true,
         {}},
        {"missing database name",
         kHead + ":seq=1:cn=A:type=T:actions=Enable:\r\n",
         PercentDecoding::On,
         true,
         {}},
        {"empty common name",
         kHead + ":seq=1:cn=:type=T:dbname=a:actions=Enable:\r\n",
         PercentDecoding::On,
         true,
         {}},
        {"percent escapes decoded",
         kHead + ":seq=1:cn=A%3ab%20C:type=T:dbname=a%2F:actions=Enable:\r\n",
         PercentDecoding::On,
         true,
         {{1, "A:b C", "T", "a/", true, true, false}}},
        {"percent escapes kept without decoding",
         kHead + ":seq=1:cn=A%3ab:type=T:dbname=a:actions=Enable:\r\n",
         PercentDecoding::Off,
         true,
         {{1, "A%3ab", "T", "a", true, true, false}}},
        {"percent and one digit empties a required value",
         kHead + ":seq=1:cn=A%3:type=T:dbname=a:actions=Enable:\r\n",
         PercentDecoding::On,
         true,
         {}},
        {"percent and a non-hex digit empties a required value",
         kHead + ":seq=1:cn=A:type=%zz:dbname=a:actions=Enable:\r\n",
         PercentDecoding::On,
         true,
         {}},
        {"bad lines skipped, later lines read",
         kHead + ":seq=1:cn=A:type=T:dbname=a:actions=Enable:\r\n:seq=x:cn=B:\r\n"
                 ":seq=3:cn=C:type=T:dbname=c:actions=Enable:dbis=false:\r\n",
         PercentDecoding::On,
         true,
         {{1, "A", "T", "a", true, true, false}, {3, "C", "T", "c", true, true, false}}},
        {"next line begins at the first colon after the line break",
         kHead + ":seq=1:cn=A:type=T:dbname=a:actions=Enable:\r\nnoise :seq=2:cn=B:type=T:"
                 "dbname=b:actions=Enable:\r\n",
         PercentDecoding::On,
         true,
         {{1, "A", "T", "a", true, true, false}, {2, "B", "T", "b", true, true, false}}},
        {"blank lines and spaces before the body",
         "VERSION=2\n \t\r\n:seq=1:cn=A:type=T:dbname=a:actions=Enable:\r\n",
         PercentDecoding::On,
         true,
         {{1, "A", "T", "a", true, true, false}}},
        {"no version line",
         ":seq=1:cn=A:type=T:dbname=a:actions=Enable:\r\n",
         PercentDecoding::On,
         false,
         {}},
        {"another version",
         "version=3\r\n:seq=1:cn=A:type=T:dbname=a:actions=Enable:\r\n",
         PercentDecoding::On,
         false,
         {}},
        {"version line not ended",
         "version=20\r\n:seq=1:cn=A:type=T:dbname=a:actions=Enable:\r\n",
         PercentDecoding::On,
         false,
         {}},
        {"too short", "version=2\r\n", PercentDecoding::On, false, {}},
        {"shortest list", "version=2\r\n\r\n", PercentDecoding::On, true, {}},
    };
    for (const ParseCase& row : cases) {
        SCOPED_TRACE(row.name);
        MastheadOperatorList list;
        // An entry planted beforehand shows that parsing clears the list: it must be gone after a
        // good text and also after a refused one.
        list.AddOperator(9, "old", "T", "old", OperatorActions::Enabled, OperatorDbis::No);
        EXPECT_EQ(list.ParseOperatorList(row.text, row.decoding), row.isList);
        ExpectEntries(list, row.entries);
    }
}

TEST(MastheadOperatorList, EntriesSharingNameAndTypeWithoutDbisAreNotUnique) {
    struct Case {
        std::string name;
        OperatorDbis firstDbis;
        std::string secondCommonName;
        std::string secondType;
        OperatorDbis secondDbis;
        // Expected of both entries, since a clash marks the earlier one as well as the later one.
        bool unique;
    };
    // The last two rows repeat the first with dbis on one side only, which is enough to keep both
    // entries unique.
    const std::vector<Case> cases = {
        {"same name and type", OperatorDbis::No, "A", "T", OperatorDbis::No, false},
        {"same ignoring case", OperatorDbis::No, "a", "t", OperatorDbis::No, false},
        {"other type", OperatorDbis::No, "A", "U", OperatorDbis::No, true},
        {"other name", OperatorDbis::No, "B", "T", OperatorDbis::No, true},
        {"new one has dbis", OperatorDbis::No, "A", "T", OperatorDbis::Yes, true},
        {"old one has dbis", OperatorDbis::Yes, "A", "T", OperatorDbis::No, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MastheadOperatorList list;
        list.AddOperator(1, "A", "T", "a", OperatorActions::Enabled, row.firstDbis);
        // The database names "a" and "b" differ in every row, so they play no part in uniqueness.
        list.AddOperator(2, row.secondCommonName, row.secondType, "b", OperatorActions::Enabled,
                         row.secondDbis);
        EXPECT_EQ(list.At(0).isUnique, row.unique);
        EXPECT_EQ(list.At(1).isUnique, row.unique);
    }
}

TEST(MastheadOperatorList, FindOperatorMatchesDatabaseNameIgnoringCase) {
    MastheadOperatorList list;
    // Both database names match "alice" once case is ignored, so the sequence found tells which
    // entry won: the first.
    ASSERT_TRUE(list.ParseOperatorList(kHead +
                                           ":seq=1:cn=A:type=T:dbname=Alice:actions=Enable:\r\n"
                                           ":seq=2:cn=B:type=T:dbname=ALICE:actions=Enable:\r\n",
                                       PercentDecoding::On));
    EXPECT_EQ(list.FindOperator("alice").sequence, 1);
    // Comparing addresses shows that the shared default itself is returned, not an equal copy.
    EXPECT_EQ(&list.FindOperator("bob"), &DefaultMastheadOperator());
    const MastheadOperatorEntry& fallback = list.FindOperator("");
    EXPECT_EQ(fallback.sequence, 0);
    EXPECT_EQ(fallback.type.view(), "Administrator");
    EXPECT_TRUE(fallback.commonName.IsEmpty());
    EXPECT_FALSE(fallback.actionsEnabled);
    EXPECT_TRUE(fallback.isUnique);
    EXPECT_FALSE(fallback.dbis);
}

TEST(MastheadOperatorList, AtRefusesAnIndexPastTheEntries) {
    MastheadOperatorList list;
    // Index 0 is already out of range in an empty list. After one entry it is valid, and 1, equal
    // to the size, is the first index refused.
    EXPECT_THROW(list.At(0), BadOperatorIndex);
    list.AddOperator(1, "A", "T", "a", OperatorActions::Enabled, OperatorDbis::No);
    EXPECT_EQ(list.At(0).sequence, 1);
    EXPECT_THROW(list.At(1), BadOperatorIndex);
}

}  // namespace
