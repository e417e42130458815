/*
 * Checks how content objects are read into targetings, how these are written back, and what they
 * report as relevance and size. The table-driven tests build an object or a targeting for each row
 * and compare the result with literal texts, with the row named in the failure output. Reading and
 * writing are tied together by a round trip, in which written fields are read again and must give
 * the same kind and relevance. The fixture keeps an XML session open around each test, since group
 * definitions are parsed from XML.
 */
#include "model/targeting/targeting_fields.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/xml/validating_xml_parser.h"
#include "foundation/base/debuggable_exception.h"
#include "model/targeting/auto_group_targeting.h"
#include "model/targeting/id_set_targeting.h"
#include "model/targeting/list_relevance.h"
#include "model/targeting/name_set_targeting.h"
#include "model/targeting/property_targeting.h"

namespace {

// Serves both as input for MakeObject and, in the round trip, as the field expected from a write.
struct Field {
    std::string name;
    std::uint32_t number;
    std::string contents;
};

// The defaults describe an object without an ID whose type is neither 7 nor 8, so its Relevance
// field counts as targeting unless a row says otherwise.
struct Identity {
    std::int32_t id = 0;
    std::int32_t contentType = 0;
};

DatabaseObject MakeObject(const std::vector<Field>& fields, Identity identity = {}) {
    DatabaseObject object;
    object.ID = identity.id;
    object.ContentType = identity.contentType;
    for (const Field& field : fields) {
        // The number is passed on as given, so rows can hold gaps, repeated numbers and any order,
        // which the rules for ordering and replacing need.
        object.AddIndexedField(field.name, field.number, field.contents);
    }
    return object;
}

// Gives the expression expected for an id list. The bars on both sides of the id make the match
// exact: computer 3 is found in |3| but not in |13|.
std::string IdRelevance(std::string_view list) {
    return std::string(list) + " contains \"|\" & computer id as string & \"|\"";
}

// Holds one component, which is enough for an automatic group. The search below it parses as well
// but has no component, so it builds no targeting.
constexpr std::string_view kSearch =
    R"(<SearchFilter SearchType="Computer"><SearchComponentRelevance Comparison="IsTrue">)"
    R"(<Relevance>windows of operating system</Relevance></SearchComponentRelevance>)"
    R"(</SearchFilter>)";
constexpr std::string_view kEmptySearch = R"(<SearchFilter SearchType="Computer"/>)";

class TargetingFieldsTest : public ::testing::Test {
    // Google Test makes a new fixture for each test, so the session starts before the test body
    // and ends after it, also when an assertion leaves the body early.
    XMLPlatformSession session_;
};

// Each row is one reading rule. The id rows show that ids form a sorted set, so 3, 1, 3 gives 1
// and 3, and that text before the first bar is skipped, so 7|8| gives 8 alone. Rows with two forms
// appear in both orders to show that position decides and not the kind. The rows with types 7, 8
// and 3 pin down when a Relevance field is used as an expression and when it stands for all
// computers.
TEST_F(TargetingFieldsTest, KindAndRelevanceOfEachForm) {
    const std::string search(kSearch);
    const std::string emptySearch(kEmptySearch);
    const struct {
        const char* name;
        std::vector<Field> fields;
        Identity identity;
        TargetingKind kind;
        std::string relevance;
    } cases[] = {
        {"ids, read ascending and unique",
         {{"SelectedComputerList", 0, "\"|3|1|3|\""}},
         {},
         TargetingKind::ComputerIds,
         IdRelevance("\"|1|3|\"")},
        {"a piece of letters is the id 0",
         {{"SelectedComputerList", 0, "\"|abc|5|\""}},
         {},
         TargetingKind::ComputerIds,
         IdRelevance("\"|0|5|\"")},
        {"text before the first bar is no id",
         {{"SelectedComputerList", 0, "\"7|8|\""}},
         {},
         TargetingKind::ComputerIds,
         IdRelevance("\"|8|\"")},
        {"empty id list forms",
         {{"SelectedComputerList", 0, "\"||\""}},
         {},
         TargetingKind::ComputerIds,
         IdRelevance("")},
        {"one character is the empty list",
         {{"SelectedComputerList", 0, "x"}},
         {},
         TargetingKind::ComputerIds,
         IdRelevance("")},
        {"names after ids win",
         {{"SelectedComputerList", 0, "\"|1|\""}, {"TargetByListText", 0, "PC-One"}},
         {},
         TargetingKind::ComputerNames,
         "\"|pc-one|\" contains \"|\" & computer name as lowercase & \"|\""},
        {"ids after names win",
         {{"TargetByListText", 0, "PC"}, {"SelectedComputerList", 0, "\"|1|\""}},
         {},
         TargetingKind::ComputerIds,
         IdRelevance("\"|1|\"")},
        {"property with the last TargetRelevance",
         {{"TargetRelevance", 0, "a"}, {"SelectedGroups", 0, "G1\n"}, {"TargetRelevance", 1, "b"}},
         {},
         TargetingKind::Property,
         "b"},
        {"property without TargetRelevance",
         {{"SelectedGroups", 0, "G1\n"}},
         {},
         TargetingKind::Property,
         ""},
        {"groups marked as custom relevance",
         {{"SelectedGroups", 0, "Custom CVNAPI relevance\n\n"}, {"TargetRelevance", 0, "x"}},
         {},
         TargetingKind::Relevance,
         "x"},
        {"parents, then customs, true dropped",
         {{"CustomRelevance", 1, "true"},
          {"Parent Relevance", 1, "A"},
          {"CustomRelevance", 2, "B"}},
         {},
         TargetingKind::Relevance,
         "(A) AND (B)"},
        {"ordered by number, a later equal number replaces",
         {{"CustomRelevance", 2, "second"},
          {"Relevance", 1, "replaced"},
          {"TargetRelevance", 1, "first"}},
         {},
         TargetingKind::Relevance,
         "(first) AND (second)"},
        {"identified type 7: all computers",
         {{"Relevance", 0, "r"}},
         {5, 7},
         TargetingKind::Property,
         "true"},
        {"unidentified type 7: its relevance",
         {{"Relevance", 0, "r"}},
         {0, 7},
         TargetingKind::Relevance,
         "r"},
        {"identified type 3: its relevance",
         {{"Relevance", 0, "r"}},
         {5, 3},
         TargetingKind::Relevance,
         "r"},
        {"identified type 8 leaves Relevance out",
         {{"Relevance", 0, "r"}, {"CustomRelevance", 0, "c"}},
         {5, 8},
         TargetingKind::Relevance,
         "c"},
        {"group relevance before relevance",
         {{"GroupSpecificationXML", 0, search}, {"GroupRelevance", 0, "g"}, {"Relevance", 0, "r"}},
         {},
         TargetingKind::AutoGroup,
         "g"},
        {"group relevance after relevance",
         {{"Relevance", 0, "r"}, {"GroupRelevance", 0, "g"}, {"GroupSpecificationXML", 0, search}},
         {},
         TargetingKind::AutoGroup,
         "g"},
        {"the first non-empty relevance",
         {{"GroupSpecificationXML", 0, search},
          {"Relevance", 1, ""},
          {"Relevance", 2, "r2"},
          {"Relevance", 3, "r3"}},
         {},
         TargetingKind::AutoGroup,
         "r2"},
        {"a search without components builds nothing",
         {{"SelectedComputerList", 0, "\"|4|\""}, {"GroupSpecificationXML", 0, emptySearch}},
         {},
         TargetingKind::ComputerIds,
         IdRelevance("\"|4|\"")},
        {"then relevance fields count",
         {{"GroupSpecificationXML", 0, emptySearch}, {"Relevance", 0, "r"}},
         {},
         TargetingKind::Relevance,
         "r"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The object is a temporary that is gone after this line, so the checks below also show
        // that the targeting keeps what it needs by itself.
        const TargetingFields targeting(MakeObject(row.fields, row.identity));
        EXPECT_EQ(targeting.GetKind(), row.kind);
        // Compares the complete expression, so a change in brackets, spaces or letter case of the
        // generated text fails here.
        EXPECT_EQ(targeting.GetData().GetRelevance(), row.relevance);
    }
}

TEST_F(TargetingFieldsTest, AutoGroupTakesTheJoinFlagExactly) {
    const struct {
        const char* value;
        bool join;
    } cases[] = {{"True", true}, {"true", false}, {"Yes", false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        // The flag stands before the definition, so the row passes only if the group reader looks
        // at the whole object and not just at the fields that follow.
        const TargetingFields targeting(
            MakeObject({{"GroupJoinByIntersection", 0, row.value},
                        {"GroupSpecificationXML", 0, std::string(kSearch)}}));
        // The cast to a reference throws when the targeting has another form, which fails the test
        // instead of reading a wrong type.
        const auto& group = dynamic_cast<const AutoGroupTargetingData&>(targeting.GetData());
        EXPECT_EQ(group.GetDefinition().JoinByIntersection, row.join);
        ASSERT_EQ(group.GetDefinition().Components.size(), 1u);
    }
}

// The message of what the call throws, or "" when it does not throw.
template <typename Call>
std::string Failure(Call call) {
    try {
        call();
    } catch (const DebuggableException& error) {
        // Any exception outside this base class passes through and is reported by the test
        // framework, so a wrong kind of failure isn't mistaken for an expected one.
        return std::string(error.GetMessageText());
    }
    return "";
}

// The row of unrelated fields uses ID 5 and type 7 on purpose: without a Relevance field even such
// an object doesn't fall back to all computers, and a GroupRelevance alone names no form.
TEST_F(TargetingFieldsTest, FailuresNameTheirCause) {
    const struct {
        const char* name;
        std::vector<Field> fields;
        Identity identity;
        const char* failure;  // a part of the message
    } cases[] = {
        {"no fields", {}, {}, "Missing targeting information"},
        {"unrelated fields",
         {{"Body", 0, "x"}, {"GroupRelevance", 0, "g"}},
         {5, 7},
         "Missing targeting information"},
        {"a search without components alone",
         {{"GroupSpecificationXML", 0, std::string(kEmptySearch)}},
         {},
         "Missing targeting information"},
        {"an id list without its quote",
         {{"SelectedComputerList", 0, "|1|2|"}},
         {},
         "*list.begin() == '\"'"},
        {"a search of an unknown type",
         {{"GroupSpecificationXML", 0, "<SearchFilter SearchType=\"Nothing\"/>"}},
         {},
         "class InvalidSearchFilterType"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const DatabaseObject object = MakeObject(row.fields, row.identity);
        // The braces matter: with round brackets the statement would declare a variable named
        // object instead of building a targeting from the one above. The search accepts a message
        // that holds more than the expected part.
        EXPECT_NE(Failure([&] { TargetingFields{object}; }).find(row.failure), std::string::npos);
    }
    // Here the whole message must be equal, which the search for a part in the loop doesn't show.
    EXPECT_EQ(Failure([] { TargetingFields{DatabaseObject{}}; }), "Missing targeting information");
}

// Each line gives one name. Leading blanks go and trailing ones stay, so a line of two blanks, x
// and two blanks gives x with its two trailing blanks; blank lines vanish and repeated names
// merge. The written text joins the sorted names with a carriage return and line feed, with none
// after the last.
TEST_F(TargetingFieldsTest, NameListReadsLinesAndWritesThemSorted) {
    const struct {
        const char* text;
        std::set<std::string> names;
        const char* written;
    } cases[] = {
        {"b\r\na\r\na", {"a", "b"}, "a\r\nb"},
        {"  x  \r\n\r\n\ty\n", {"x  ", "y"}, "x  \r\ny"},
        {"one", {"one"}, "one"},
        {" \r\n\t", {}, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ReadNameListText(row.text), row.names);
        DatabaseObject written;
        // Starts from the expected set and not from the parsed one, so a fault in reading can't
        // hide one in writing.
        NameSetTargetingData(row.names).WriteFields(written);
        EXPECT_EQ(written.FindField("TargetByListText", 0), row.written);
    }
}

// The written fields needn't equal the ones read. In the relevance row CustomRelevance 3 and
// Relevance 5 become CustomRelevance 1 and 2, so the order survives but the numbers and the second
// name don't. In the property row the relevance is written before the groups although it was read
// after them.
TEST_F(TargetingFieldsTest, WrittenFieldsReadBackToTheSameTargeting) {
    const std::string search(kSearch);
    const struct {
        const char* name;
        std::vector<Field> fields;
        std::vector<Field> written;  // in the order written, numbers as written
    } cases[] = {
        {"ids",
         {{"SelectedComputerList", 0, "\"|9|2|\""}},
         {{"SelectedComputerList", 0, "\"|2|9|\""}}},
        {"names", {{"TargetByListText", 0, "b\na"}}, {{"TargetByListText", 0, "a\r\nb"}}},
        {"property",
         {{"SelectedGroups", 0, "G\n"}, {"TargetRelevance", 0, "r"}},
         {{"TargetRelevance", 0, "r"}, {"SelectedGroups", 0, "G\n"}}},
        {"relevance",
         {{"Parent Relevance", 0, "p"}, {"CustomRelevance", 3, "c1"}, {"Relevance", 5, "c2"}},
         {{"Parent Relevance", 1, "p"},
          {"CustomRelevance", 1, "c1"},
          {"CustomRelevance", 2, "c2"}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const TargetingFields targeting(MakeObject(row.fields));
        DatabaseObject written;
        targeting.GetData().WriteFields(written);
        // Stops the test on a wrong count, because the loop below uses the expected count to index
        // the written fields.
        ASSERT_EQ(written.Fields.size(), row.written.size());
        for (std::size_t i = 0; i < row.written.size(); ++i) {
            EXPECT_EQ(written.Fields[i].Name, row.written[i].name);
            EXPECT_EQ(written.Fields[i].Number, row.written[i].number);
            EXPECT_EQ(written.Fields[i].Contents, row.written[i].contents);
        }
        // Reads the written object without any change to it, so the fields of each form must be
        // enough to recognize that form again.
        const TargetingFields reread(written);
        EXPECT_EQ(reread.GetKind(), targeting.GetKind());
        EXPECT_EQ(reread.GetData().GetRelevance(), targeting.GetData().GetRelevance());
    }

    // Kept apart from the table because the definition is compared as a parsed value, not as XML
    // text that would have to match byte for byte.
    const TargetingFields group(
        MakeObject({{"GroupSpecificationXML", 0, search}, {"GroupRelevance", 0, "g"}}));
    DatabaseObject written;
    group.GetData().WriteFields(written);
    const TargetingFields reread(written);
    EXPECT_EQ(reread.GetKind(), TargetingKind::AutoGroup);
    EXPECT_EQ(reread.GetData().GetRelevance(), "g");
    EXPECT_EQ(dynamic_cast<const AutoGroupTargetingData&>(reread.GetData()).GetDefinition(),
              dynamic_cast<const AutoGroupTargetingData&>(group.GetData()).GetDefinition());
}

// An object with groups but no TargetRelevance can be read, as an earlier test shows, yet its
// targeting can't be stored. The data is therefore built directly here, and the expected texts are
// the conditions that the write reports.
TEST_F(TargetingFieldsTest, PropertyWithoutRelevanceOrPathsCannotBeWritten) {
    const struct {
        const char* relevance;
        const char* paths;
        const char* failure;
    } cases[] = {{"", "G\n", "!m_relevance.IsEmpty()"}, {"r", "", "!m_paths.IsEmpty()"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.failure);
        DatabaseObject written;
        EXPECT_NE(Failure([&] {
                      PropertyTargetingData(row.relevance, row.paths).WriteFields(written);
                  }).find(row.failure),
                  std::string::npos);
        // In the second row the relevance is valid and only the paths are empty, so this fails if
        // the relevance is set before the paths are checked.
        EXPECT_TRUE(written.Fields.empty());
    }
}

// The lengths surround the limit: 500 bytes stay one plain text, 501 split into 500 and 1, and
// 1000 give exactly two pieces with no empty third.
TEST_F(TargetingFieldsTest, LongListsBecomeRopesOf500BytePieces) {
    const std::string e = "computer id as string";
    const std::string tail = " contains \"|\" & " + e + " & \"|\"";
    // Closes one string literal, joins it with the next and opens that one. The outer quotes
    // belong to the list text itself, so they aren't added here.
    const std::string sep = "\" & \"";
    const struct {
        std::size_t length;
        std::vector<std::size_t> pieces;  // empty: no rope
    } cases[] = {
        {500, {}}, {501, {500, 1}}, {600, {500, 100}}, {1000, {500, 500}}, {1001, {500, 500, 1}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.length);
        std::string list;
        // The letters repeat every 26 bytes, which doesn't divide 500, so the pieces start with
        // different letters, a, g and m, and a swapped or shifted piece shows up.
        for (std::size_t i = 0; i < row.length; ++i) list += static_cast<char>('a' + i % 26);
        std::string expected;
        if (row.pieces.empty()) {
            expected = list;
        } else {
            expected = "rope ";
            std::size_t at = 0;
            for (std::size_t i = 0; i < row.pieces.size(); ++i) {
                if (i > 0) expected += sep;
                expected += list.substr(at, row.pieces[i]);
                at += row.pieces[i];
            }
        }
        EXPECT_EQ(ListRelevance(list, e), expected + tail);
    }

    // 150 ids of four digits make a list text of 2 + 150 * 5 + 1 bytes.
    std::string ids = "\"|";
    // The ids are ascending and unique, so the list text made from the set equals this input and
    // can serve as the expected value.
    for (int id = 1000; id < 1150; ++id) ids += std::to_string(id) + "|";
    ids += "\"";
    const TargetingFields targeting(MakeObject({{"SelectedComputerList", 0, ids}}));
    const std::string relevance = targeting.GetData().GetRelevance();
    // The 753 bytes split into 500 and 253. The cut ignores id borders: it falls inside 1099,
    // leaving 109 at the end of the first piece and 9 at the start of the second, and joining the
    // pieces restores the id.
    EXPECT_EQ(relevance, "rope " + ids.substr(0, 500) + sep + ids.substr(500) + tail);
}

// The sums are spelled out in parts so that a changed share can be told from a changed base. For
// the names a and bc, the last 3 is their length in bytes.
TEST_F(TargetingFieldsTest, SizeEstimates) {
    EXPECT_EQ(IDSetTargetingData({1, 3}).Size(), 12u + 8u);
    EXPECT_EQ(NameSetTargetingData({"a", "bc"}).Size(), 8u + 160u + 3u);
    // The sizes of the compressed texts are asked for and not written as numbers, so this checks
    // only how they are added up.
    EXPECT_EQ(PropertyTargetingData("true", "All Computers\n\n").Size(),
              8u + CompressedUTF8String("true").GetStoredSize() +
                  CompressedUTF8String("All Computers\n\n").GetStoredSize());
    SearchDefinition definition;
    definition.Components.resize(2);
    definition.Components[0].SearchText = "abc";
    definition.Components[1].Relevance = "de";
    definition.Components[1].CapabilityName = "f";
    definition.Components[1].PropertyName = "gh";
    // The final 8 is the length of the four texts, 3 + 2 + 1 + 2. The 7 bytes of the relevance
    // passed as the first argument don't appear in the sum.
    EXPECT_EQ(AutoGroupTargetingData("ignored", definition).Size(), 20u + 2 * 364u + 8u);
    // Even the value 0 adds four bytes, so a domain id counts by being set and not by its value.
    definition.DomainID = 0;
    EXPECT_EQ(AutoGroupTargetingData("ignored", definition).Size(), 20u + 2 * 364u + 8u + 4u);
}

TEST_F(TargetingFieldsTest, EditableTextGoesBackWithoutChangingTheTargeting) {
    const TargetingFields targeting(MakeObject({{"CustomRelevance", 0, "mine"}}));
    // Taken before the edit, so the checks through it show that neither the handle nor the write
    // back reaches data shared with other copies.
    const TargetingFields copy = targeting;
    EditableRelevance handle = ReadEditableText(targeting);
    EXPECT_EQ(handle.text, "mine");
    // Compares pointers, not contents: the copy and the handle must refer to the very same object.
    EXPECT_EQ(handle.owner, copy.GetSharedData());
    handle.text = "edited";
    WriteBackEditableText(handle);
    EXPECT_TRUE(handle.text.empty());
    EXPECT_EQ(copy.GetData().GetRelevance(), "mine");
}

}  // namespace
