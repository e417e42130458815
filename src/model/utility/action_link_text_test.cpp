/*
 * Checks how a text holding a pair of link tags is cut into the parts before, inside and after
 * them, and how the default text chooses between its built-in wording and an installed override.
 * Both tests walk a table of rows and trace the row's text, so a failure names its input. The
 * second test works on a shared override context, so each row takes back what it installed.
 */
#include "model/utility/action_link_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/templates/format_override.h"

TEST(ActionLinkTextTest, SplitsTheWholeTextAroundTheLink) {
    struct Row {
        std::string text;
        std::optional<ActionLinkText> expected;
    };
    // A null result means that the text as a whole doesn't match: a tag is absent, the tags are in
    // capitals, or there is no text. Empty parts and line breaks still match. The NUL row passes
    // its lengths, 18 and 3 bytes, because a string built from the bare literal would end at the
    // NUL.
    const std::vector<Row> rows = {
        {"Click <link>here</link> to deploy.", ActionLinkText{"Click ", "here", " to deploy."}},
        {"<link></link>", ActionLinkText{"", "", ""}},
        {"Line one\nthen <link>two\r\nlines</link>\n",
         ActionLinkText{"Line one\nthen ", "two\r\nlines", "\n"}},
        // The first group takes as much as it can: the last opening tag splits.
        {"a<link>b</link>c<link>d</link>e", ActionLinkText{"a<link>b</link>c", "d", "e"}},
        {"caf\xc3\xa9 <link>\xe2\x82\xac</link>",
         ActionLinkText{"caf\xc3\xa9 ", "\xe2\x82\xac", ""}},
        {"Click here</link> to deploy.", std::nullopt},
        {"Click <link>here to deploy.", std::nullopt},
        {"Click <LINK>here</LINK>", std::nullopt},
        {"", std::nullopt},
        {std::string("a<link>b\0c</link>d", 18), ActionLinkText{"a", std::string("b\0c", 3), "d"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseActionLinkText(row.text), row.expected);
    }
}

TEST(ActionLinkTextTest, DefaultTakesAnInstalledOverrideThatHasALink) {
    // The override is keyed by the built-in wording, so this text must equal it byte for byte for
    // the first row to take effect.
    const std::string key = "Click <link>here</link> to deploy this action.";
    EXPECT_EQ(DefaultActionLinkText(),
              (ActionLinkText{"Click ", "here", " to deploy this action."}));

    struct Row {
        std::string text;
        ActionLinkText expected;
    };
    const std::vector<Row> rows = {
        {"Klicken Sie <link>hier</link>.", ActionLinkText{"Klicken Sie ", "hier", "."}},
        {"No link at all", ActionLinkText{"Click ", "here", " to deploy this action."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        FormatOverrideTable table{{key, row.text}};
        GetFormatOverrideContext().AddOverride(table);
        const ActionLinkText text = DefaultActionLinkText();
        // Removed before the table leaves scope, so the next row starts without this override.
        GetFormatOverrideContext().RemoveOverride(table);
        EXPECT_EQ(text, row.expected);
    }
}
