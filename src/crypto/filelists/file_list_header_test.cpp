/*
 * Checks which base versions get a differential URL from FileListHeader, and that the action-site
 * epoch is parsed when asked for, with the parser's error passed on. The headers are filled
 * directly, without a header maker.
 */
#include "crypto/filelists/file_list_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/grammar/grammar_parser.h"

namespace {

// Copies without a bounds check, so the text must not be longer than N.
template <std::size_t N>
void Set(BoundedBytes<N>& field, const std::string& text) {
    std::memcpy(field.bytes.data(), text.data(), text.size());
    field.size = text.size();
}

TEST(FileListHeaderTest, MakesTheDifferentialURLOnlyWhereTheListOffersOne) {
    struct Case {
        const char* name;
        std::uint32_t version;
        const char* baseURL;
        const char* diffList;
        std::uint32_t base;
        const char* expected;
    };
    // With version 10 and the list "101", indexes 0, 1 and 2 stand for versions 9, 8 and 7, so 9
    // and 7 are offered and 8 is not. Version 6 would need index 3, past the end.
    const Case cases[] = {
        {"one version back", 10, "http://diff/", "101", 9, "http://diff/9"},
        {"three versions back", 10, "http://diff/", "101", 7, "http://diff/7"},
        {"marked unavailable", 10, "http://diff/", "101", 8, ""},
        {"beyond the list", 10, "http://diff/", "101", 6, ""},
        {"the same version", 10, "http://diff/", "101", 10, ""},
        {"a newer base", 10, "http://diff/", "101", 11, ""},
        {"base version 0", 10, "http://diff/", "111", 0, ""},
        {"list version 0", 0, "http://diff/", "111", 1, ""},
        {"no base URL", 10, "", "101", 9, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FileListHeader header;
        header.version = row.version;
        Set(header.diffBaseURL, row.baseURL);
        Set(header.diffList, row.diffList);
        EXPECT_EQ(header.MakeDiffURL(row.base), row.expected);
    }
}

TEST(FileListHeaderTest, ParsesTheEpochOnFirstUse) {
    FileListHeader header;
    // Without a text the answer is false and nothing is remembered, so the text set next is still
    // parsed on the second call.
    EXPECT_FALSE(header.GetActionSiteEpoch());
    header.actionSiteEpochText = "Tue, 15 Dec 2026 08:20:00 +0000";
    ASSERT_TRUE(header.GetActionSiteEpoch());
    EXPECT_EQ(header.ActionSiteEpoch().date.year, 2026u);

    FileListHeader bad;
    bad.actionSiteEpochText = "soon";
    // The refused text surfaces here as an exception, not as a false answer.
    EXPECT_THROW((void)bad.GetActionSiteEpoch(), ParsingFailure);
}

}  // namespace
