/*
 * Checks that the table linked last answers first, that a key found in no table comes back as
 * itself, and that a table leaves its context when it is removed or ends. The first test links
 * tables into the context that ResolveFormatText consults and takes both out again; the last uses
 * a context of its own.
 */
#include "foundation/templates/format_override.h"

#include <gtest/gtest.h>

TEST(FormatOverrideTest, LatestTableWinsAndRemovedTablesAreForgotten) {
    FormatOverrideContext& context = GetFormatOverrideContext();
    EXPECT_EQ(ResolveFormatText("File {f}").Text(), "File {f}");
    EXPECT_EQ(ResolveFormatText(static_cast<const char*>(nullptr)).Key(), "");

    FormatOverrideTable older({{"File {f}", "Old {f}"}, {"Other", "Changed"}});
    FormatOverrideTable newer({{"File {f}", "Fichier {f}"}});
    context.AddOverride(older);
    context.AddOverride(newer);
    EXPECT_EQ(ResolveFormatText("File {f}").Text(), "Fichier {f}");
    EXPECT_EQ(ResolveFormatText("File {f}").Key(), "File {f}");
    EXPECT_EQ(context.Lookup("Other"), "Changed");
    EXPECT_TRUE(context.HasOverride("Other"));
    EXPECT_EQ(FormatText(ResolveFormatText("File {f}").Append("a.txt")).view(), "Fichier a.txt");

    context.RemoveOverride(newer);
    EXPECT_EQ(ResolveFormatText("File {f}").Text(), "Old {f}");
    // The clone carries no tables: older still changes Other in the original, yet the clone
    // returns the key.
    EXPECT_TRUE(context.Clone()->Lookup("Other") == "Other");
    context.RemoveOverride(older);
    EXPECT_FALSE(context.HasOverride("Other"));
}

TEST(FormatOverrideTest, DirectLookupOfAMissingKeyThrows) {
    // The keys are given out of order, and bb would sort between b and c.
    FormatOverrideTable table({{"b", "B"}, {"a", "A"}, {"c", "C"}});
    EXPECT_EQ(table.Get("a"), "A");
    EXPECT_EQ(table.Get("c"), "C");
    EXPECT_FALSE(table.Contains("bb"));
    EXPECT_THROW(table.Get("bb"), FormatOverrideNotFound);
}

TEST(FormatOverrideTest, ATableThatEndsWhileLinkedLeavesTheContext) {
    FormatOverrideContext context;
    {
        FormatOverrideTable table({{"k", "v"}});
        context.AddOverride(table);
        EXPECT_EQ(context.Lookup("k"), "v");
    }
    EXPECT_EQ(context.Lookup("k"), "k");
}
