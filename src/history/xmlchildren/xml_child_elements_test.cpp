/*
 * Checks the child element readers on small trees built in memory: which child counts when a name
 * repeats or is absent, and which texts are refused as numbers.
 */
#include "history/xmlchildren/xml_child_elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/numerals.h"

namespace {

// Keeps the order of the pairs, on which the test of the last child rests.
XMLElement WithChildren(const std::vector<std::pair<std::string, std::string>>& children) {
    XMLElement parent("Site");
    for (const auto& [name, text] : children) {
        XMLElement child(name);
        child.AppendText(text);
        parent.AddChild(child);
    }
    return parent;
}

TEST(XMLChildElementsTest, TheLastChildOfTheNameCounts) {
    // The lower-case url shows that names are compared with their case. 4294967294 is one below
    // the largest 32-bit value and would not fit a signed integer.
    const XMLElement parent = WithChildren({{"URL", "first"},
                                            {"url", "other case"},
                                            {"URL", "second"},
                                            {"Version", "7"},
                                            {"Version", "4294967294"}});
    std::string text = "kept";
    ReadTextChildElement(parent, "URL", text);
    EXPECT_EQ(text, "second");
    std::uint32_t number = 1;
    ReadIntegerChildElement(parent, "Version", number);
    EXPECT_EQ(number, 4294967294u);

    // Both outputs still hold what the reads above stored, so a reader that cleared its output
    // would show.
    ReadTextChildElement(parent, "Missing", text);
    ReadIntegerChildElement(parent, "Missing", number);
    EXPECT_EQ(text, "second");
    EXPECT_EQ(number, 4294967294u);
}

TEST(XMLChildElementsTest, RefusesVersionsThatAreNotNumerals) {
    // EXPECT_THROW needs its exception type at compile time, so a row carries a function for it.
    // The lambdas convert to plain function pointers because they capture nothing.
    struct Case {
        const char* text;
        void (*expectFailure)(const XMLElement&);
    };
    const auto notANumeral = [](const XMLElement& parent) {
        std::uint32_t number = 0;
        EXPECT_THROW(ReadIntegerChildElement(parent, "Version", number), NotANumeral);
    };
    const auto tooLarge = [](const XMLElement& parent) {
        std::uint32_t number = 0;
        EXPECT_THROW(ReadIntegerChildElement(parent, "Version", number), NumeralTooLarge);
    };
    // 4294967296 is the first value that no longer fits 32 bits; the last one exceeds 64 bits too,
    // so a parser that wrapped around would be noticed.
    const Case cases[] = {
        {"", notANumeral},   {"12a", notANumeral},     {" 12", notANumeral},
        {"-1", notANumeral}, {"4294967296", tooLarge}, {"99999999999999999999", tooLarge},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        row.expectFailure(WithChildren({{"Version", row.text}}));
    }
}

}  // namespace
