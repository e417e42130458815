/*
 * Checks the reader and the writer of search definitions against a golden text, against each other
 * and against hand-written markup. Round-trip rows pair what is written with what must come back,
 * which records the members that each element type cannot carry. The reading tests wrap fragments
 * in a valid root and examine the resulting components, and the last test covers texts and
 * definitions that are refused. The tests run on a fixture because reading needs a live XML
 * platform session.
 */
#include "model/search/search_definition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/xml/validating_xml_parser.h"
#include "data/xml/xml_element.h"

namespace {

using namespace SearchComponentTypes;

// Members not set here keep their defaults, so a row states only what matters to it.
SearchComponent Component(std::int32_t type, std::int32_t comparison) {
    SearchComponent component;
    component.ComponentType = type;
    component.Comparison = comparison;
    return component;
}

// The type name of what reading throws, or "read".
std::string ReadOutcome(std::string_view text) {
    // Gives names in the form "class MissingRequiredAttribute". An exception not derived from
    // DebuggableException is not caught and fails the test.
    try {
        static_cast<void>(ParseSearchDefinitionXML(text));
        return "read";
    } catch (const DebuggableException& e) {
        return ExceptionTypeName(e);
    }
}

std::vector<SearchComponent> ReadComponents(const std::string& children) {
    // The root is valid, so the outcome depends on the children alone.
    return ParseSearchDefinitionXML("<SearchFilter SearchType=\"Computer\">" + children +
                                    "</SearchFilter>")
        .Components;
}

// The session is a member, so it opens before the test body and closes after it, spanning every
// parse made there.
class SearchDefinitionTest : public ::testing::Test {
private:
    XMLPlatformSession session_;
};

// One component of each element, holding every member that its element keeps.
SearchDefinition GoldenDefinition() {
    SearchDefinition definition;
    definition.SearchType = SearchFilterType::ComputerGroup;
    definition.JoinByIntersection = true;
    definition.DomainID = 0x42455343u;  // "BESC"

    SearchComponent group = Component(kGroupReference, 7);
    // The ampersand and angle brackets must be escaped in an attribute, since the writer puts a
    // group's name there; the quotes in the property name below test the same.
    group.SearchText = "Servers & <Labs>";
    SearchComponent property = Component(kPropertyReference, 2);
    property.PropertyName = "OS \"name\"";
    property.SearchText = "Win";
    // The line break has to leave the writer as a character reference.
    property.Relevance = "a\nb";
    SearchComponent relevance = Component(kRelevance, 5);
    relevance.Relevance = "exists file \"x\" & 1 < 2";
    SearchComponent analysisProperty = Component(kAnalysisProperty, 1);
    // An analysis property is the one type that keeps site, analysis and property id together.
    analysisProperty.SiteID = 1;
    analysisProperty.AnalysisID = 2;
    analysisProperty.PropertyID = 3;
    analysisProperty.PropertyName = "P";
    analysisProperty.SearchText = "5";
    // Must be the number in SearchText: the writer does not carry it separately and the reader
    // computes it anew, so another value would break the comparison after reading.
    analysisProperty.SearchNumber = 5;
    // -6 lies between -12 and -1 and is thus a built-in capability; it travels as 4294967290.
    SearchComponent capability = Component(-6, 3);
    capability.SearchText = "42";
    capability.SearchNumber = 42;
    capability.Relevance = "r";
    definition.Components = {group, property, relevance, analysisProperty, capability};
    return definition;
}

std::string GoldenText() {
    // The golden file is looked up beside this source file, so the source tree must be reachable
    // when the test runs. Binary mode keeps line ends from being converted, as the comparison is
    // byte for byte.
    std::ifstream file(std::filesystem::path(__FILE__).parent_path() / "search_filter_golden.xml",
                       std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The component handed to the writer and the one expected after reading; where they differ, the
// element has no place for a member.
struct RoundTripCase {
    const char* name;
    SearchComponent written;
    SearchComponent read;
};

TEST_F(SearchDefinitionTest, WrittenFilterEqualsTheGoldenTextAndReadsBack) {
    const std::string golden = GoldenText();
    // A file that cannot be opened yields an empty text; stopping here tells that apart from a
    // wrong result of the writer.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(WriteSearchDefinitionXML(GoldenDefinition()), golden);
    // Reading the golden text itself, not the writer's output, keeps this check independent of the
    // writer.
    EXPECT_EQ(ParseSearchDefinitionXML(golden), GoldenDefinition());
}

TEST_F(SearchDefinitionTest, ComponentsSurviveWriteAndReadButForWhatTheirElementDrops) {
    // Takes the component by value and returns the changed copy, which lets a row be built within
    // a single expression.
    auto with = [](SearchComponent c, auto change) {
        change(c);
        return c;
    };
    // A comparison outside the element's own names cannot be written by name and comes back as 0:
    // 2 is "Equals" for a property but nothing for a group. For a relevance, 0 has no name either
    // and returns as 0 because that is the reader's fallback.
    const RoundTripCase cases[] = {
        {"group reference drops its relevance and property name",
         with(Component(kGroupReference, 6),
              [](SearchComponent& c) {
                  c.SearchText = "G";
                  c.Relevance = "lost";
                  c.PropertyName = "lost";
                  c.CapabilityName = "lost";
              }),
         with(Component(kGroupReference, 6), [](SearchComponent& c) { c.SearchText = "G"; })},
        {"group reference cannot name comparison 2", Component(kGroupReference, 2),
         Component(kGroupReference, 0)},
        {"property reference, every comparison it names", Component(kPropertyReference, 3),
         Component(kPropertyReference, 3)},
        {"property reference cannot name comparison 6", Component(kPropertyReference, 6),
         Component(kPropertyReference, 0)},
        {"relevance drops its search text",
         with(Component(kRelevance, 4),
              [](SearchComponent& c) {
                  c.SearchText = "lost";
                  // An XML parser turns raw line breaks into a single "\n", so "\r\n" survives
                  // only when it was written as character references.
                  c.Relevance = "line1\r\nline2";
              }),
         with(Component(kRelevance, 4),
              [](SearchComponent& c) { c.Relevance = "line1\r\nline2"; })},
        {"relevance cannot name comparison 0", Component(kRelevance, 0), Component(kRelevance, 0)},
        {"analysis keeps its property name and analysis only",
         with(Component(kAnalysis, 2),
              [](SearchComponent& c) {
                  c.SiteID = 9;
                  c.AnalysisID = 17;
                  c.PropertyID = 9;
                  c.PropertyName = "Name";
                  // Being no decimal, this text leaves SearchNumber at 0 after reading.
                  c.SearchText = "not a number";
              }),
         with(Component(kAnalysis, 2),
              [](SearchComponent& c) {
                  c.AnalysisID = 17;
                  c.PropertyName = "Name";
                  c.SearchText = "not a number";
              })},
        {"built-in capability drops ids and property name, recomputes the number",
         with(Component(-1, -1),
              [](SearchComponent& c) {
                  c.SiteID = 1;
                  c.PropertyName = "lost";
                  // The largest unsigned 32-bit number still fits; the stale 3 below is replaced
                  // by the value computed from this text. The type and comparison of -1 each
                  // travel as 4294967295 too.
                  c.SearchText = "4294967295";
                  c.SearchNumber = 3;
              }),
         with(Component(-1, -1),
              [](SearchComponent& c) {
                  c.SearchText = "4294967295";
                  c.SearchNumber = 4294967295u;
              })},
        {"non-negative capability number", Component(25, 8), Component(25, 8)},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        SearchDefinition definition;
        definition.SearchType = SearchFilterType::Role;
        definition.Components = {c.written};
        const SearchDefinition read =
            ParseSearchDefinitionXML(WriteSearchDefinitionXML(definition));
        EXPECT_EQ(read.SearchType, SearchFilterType::Role);
        EXPECT_FALSE(read.JoinByIntersection);
        EXPECT_FALSE(read.DomainID);
        // Ends the test before the element access below when the component was lost.
        ASSERT_EQ(read.Components.size(), 1u);
        EXPECT_EQ(read.Components[0], c.read);
    }
}

// A code needs exactly four characters: "BESC" gives its four ASCII bytes from the highest down,
// 0x42455343. "BES" and the empty text give a present 0. The last row is four bytes long in UTF-8
// but holds a non-ASCII letter, and it also gives 0.
TEST_F(SearchDefinitionTest, DomainCodesOnTheRoot) {
    struct Case {
        const char* root;
        std::optional<std::uint32_t> domain;
        bool join;
    };
    const Case cases[] = {
        {"<SearchFilter SearchType=\"Action\"/>", std::nullopt, false},
        {"<SearchFilter SearchType=\"Action\" DomainID=\"BESC\" JoinByIntersection=\"true\"/>",
         0x42455343u, true},
        {"<SearchFilter SearchType=\"Action\" DomainID=\"BES\" JoinByIntersection=\"True\"/>", 0u,
         false},
        {"<SearchFilter SearchType=\"Action\" DomainID=\"\" JoinByIntersection=\"1\"/>", 0u, false},
        {"<SearchFilter SearchType=\"Action\" DomainID=\"B\xC3\xA9S\"/>", 0u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        const SearchDefinition definition = ParseSearchDefinitionXML(c.root);
        EXPECT_EQ(definition.DomainID, c.domain);
        EXPECT_EQ(definition.JoinByIntersection, c.join);
    }
    SearchDefinition highBytes;
    // The lowest byte, 0x80, is not ASCII, so the writer leaves the attribute empty; the closing
    // bracket in the searched text makes sure that nothing follows the opening quote.
    highBytes.DomainID = 0x42455380u;
    EXPECT_NE(WriteSearchDefinitionXML(highBytes).find(" DomainID=\"\">"), std::string::npos);
}

// The rows walk along the border of the built-in capabilities: 4294967284 is -12 and still built
// in, while 4294967283 is -13 and becomes an analysis with that id. They also show that a
// non-empty CapabilityID beats a Capability child, that the last of two such children wins, and
// that ComparisonID counts only for SearchComponent, as the relevance row takes 5 from "IsFalse"
// and ignores 9.
TEST_F(SearchDefinitionTest, CapabilityAndComparisonAttributesRead) {
    struct Case {
        const char* element;
        std::int32_t type;
        std::int32_t site, analysis, property, comparison;
    };
    const Case cases[] = {
        {"<SearchComponent CapabilityID=\"17\" ComparisonID=\"2\"/>", kAnalysis, 0, 17, 0, 2},
        {"<SearchComponent CapabilityID=\"4294967290\"/>", -6, 0, 0, 0, 0},
        {"<SearchComponent CapabilityID=\"4294967284\"/>", -12, 0, 0, 0, 0},
        {"<SearchComponent CapabilityID=\"4294967283\"/>", kAnalysis, 0, -13, 0, 0},
        {"<SearchComponent CapabilityID=\"x\" ComparisonID=\"-1\"/>", kAnalysis, 0, 0, 0, 0},
        {"<SearchComponent CapabilityID=\"4294967296\"/>", kAnalysis, 0, 0, 0, 0},
        {"<SearchComponent CapabilityID=\"4294967290\"><Capability IntegerID=\"4294967286\" "
         "SiteID=\"1\" AnalysisID=\"2\" PropertyID=\"3\"/></SearchComponent>",
         -6, 0, 0, 0, 0},
        {"<SearchComponent CapabilityID=\"\"><Capability IntegerID=\"4294967286\" SiteID=\"1\" "
         "AnalysisID=\"2\" PropertyID=\"3\"/></SearchComponent>",
         kAnalysisProperty, 1, 2, 3, 0},
        {"<SearchComponent><Capability IntegerID=\"4294967285\" SiteID=\"1\" AnalysisID=\"2\" "
         "PropertyID=\"3\"/></SearchComponent>",
         kAnalysis, 0, 2, 0, 0},
        {"<SearchComponent><Capability IntegerID=\"5\" SiteID=\"1\" AnalysisID=\"2\"/><Capability "
         "IntegerID=\"4294967290\" AnalysisID=\"bad\"/></SearchComponent>",
         -6, 0, 0, 0, 0},
        {"<SearchComponent ComparisonID=\"7\"/>", 0, 0, 0, 0, 7},
        {"<SearchComponentRelevance Comparison=\"IsFalse\" ComparisonID=\"9\"/>", kRelevance, 0, 0,
         0, 5},
        {"<SearchComponentRelevance Comparison=\"isfalse\"/>", kRelevance, 0, 0, 0, 0},
        {"<SearchComponentPropertyReference Comparison=\"DoesNotEqual\"/>", kPropertyReference, 0,
         0, 0, 3},
        {"<SearchComponentGroupReference Comparison=\"IsNotMember\" CapabilityID=\"17\"/>",
         kGroupReference, 0, 0, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const std::vector<SearchComponent> components = ReadComponents(c.element);
        // One element must give one component; otherwise the index below would be out of range.
        ASSERT_EQ(components.size(), 1u);
        const SearchComponent& read = components[0];
        EXPECT_EQ(read.ComponentType, c.type);
        EXPECT_EQ(read.SiteID, c.site);
        EXPECT_EQ(read.AnalysisID, c.analysis);
        EXPECT_EQ(read.PropertyID, c.property);
        EXPECT_EQ(read.Comparison, c.comparison);
    }
}

// The component inside "Other" is skipped because only direct children of the root are read, which
// leaves four. A repeated SearchText or Relevance child replaces the earlier one.
TEST_F(SearchDefinitionTest, TextsComeFromAttributesThenChildren) {
    const std::vector<SearchComponent> components = ReadComponents(
        "<SearchComponentGroupReference GroupName=\"Group\"><SearchText>first</SearchText>"
        "<SearchText>child</SearchText></SearchComponentGroupReference>"
        "<SearchComponentGroupReference GroupName=\"Group\"/>"
        "<Other><SearchComponent CapabilityID=\"1\"/></Other>"
        "<SearchComponent CapabilityID=\"1\" CapabilityName=\"Cap\" PropertyName=\"Prop\">"
        "<SearchText> 12</SearchText><Relevance>r1</Relevance><Relevance>r2</Relevance>"
        "</SearchComponent>"
        "<SearchComponent CapabilityID=\"4294967295\"><SearchText>12</SearchText>"
        "</SearchComponent>");
    ASSERT_EQ(components.size(), 4u);
    EXPECT_EQ(components[0].SearchText, "child");
    // Without a SearchText child the group name remains.
    EXPECT_EQ(components[1].SearchText, "Group");
    EXPECT_EQ(components[2].CapabilityName, "Cap");
    EXPECT_EQ(components[2].PropertyName, "Prop");
    EXPECT_EQ(components[2].Relevance, "r2");
    // The leading blank keeps " 12" from being a number, while "12" in the next component is read.
    EXPECT_EQ(components[2].SearchNumber, 0u);
    EXPECT_EQ(components[3].SearchNumber, 12u);
    // "SearchComponents" only begins like a component name; names are matched whole.
    EXPECT_TRUE(ReadComponents("<Other/><SearchComponents/>").empty());
}

// The unclosed root and the empty text fail in the parser, before the root's name is looked at.
// Root name and search type are case-sensitive. "Site" can be read but not written, so it appears
// both as a readable row and in the loop of refused types.
TEST_F(SearchDefinitionTest, RefusedTextsAndDefinitions) {
    struct Case {
        const char* text;
        const char* exception;
    };
    const Case cases[] = {
        {"<SearchFilter SearchType=\"Computer\">", "class ExceptionPL"},
        {"", "class ExceptionPL"},
        {"<searchFilter SearchType=\"Computer\"/>", "class InvalidSearchDefinitionXML"},
        {"<SearchFilter/>", "class MissingRequiredAttribute"},
        {"<SearchFilter SearchType=\"computer\"/>", "class InvalidSearchFilterType"},
        {"<SearchFilter SearchType=\"Site\"/>", "read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadOutcome(c.text), c.exception);
    }
    // 13 and -1 lie outside the enumeration's list and must be refused like "Site".
    for (const SearchFilterType type : {SearchFilterType::Site, static_cast<SearchFilterType>(13),
                                        static_cast<SearchFilterType>(-1)}) {
        SCOPED_TRACE(static_cast<int>(type));
        SearchDefinition definition;
        definition.SearchType = type;
        // The cast to void discards the returned text, which is declared nodiscard.
        EXPECT_THROW(static_cast<void>(WriteSearchDefinitionXML(definition)),
                     InvalidSearchFilterType);
    }
}

}  // namespace
