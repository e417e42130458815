/*
 * Compares whole generated expressions for the four match types, for two encodings and for texts
 * that contain braces, and checks which inputs throw.
 */
#include "propagation/propertyrelevance/search_relevance.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/base/debuggable_exception.h"
#include "foundation/base/icu_result.h"

namespace {

const IANANamedTextEncoding kLatin1("ISO-8859-1");

// The UTF-8 bytes c3 a9 become the single Latin-1 byte e9, written %e9, and the inner quotes
// become %22 so that they do not end the literal. The semicolon and parentheses in the question
// come through untouched.
TEST(SearchRelevanceTest, EachMatchTypeWrapsTheQuestionUnchanged) {
    const struct {
        std::int32_t matchType;
        const char* expected;
    } rows[] = {
        {0,
         "exists (names of (users; groups)) whose (it as string as lowercase contains "
         "\"caf%e9 %22x%22\" as lowercase)"},
        {1,
         "not exists (names of (users; groups)) whose (it as string as lowercase contains "
         "\"caf%e9 %22x%22\" as lowercase)"},
        {2,
         "exists (names of (users; groups)) whose (it as string as lowercase = "
         "\"caf%e9 %22x%22\" as lowercase)"},
        {3,
         "not exists (names of (users; groups)) whose (it as string as lowercase = "
         "\"caf%e9 %22x%22\" as lowercase)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.matchType);
        EXPECT_EQ(GenerateSearchRelevance("names of (users; groups)", row.matchType,
                                          "caf\xc3\xa9 \"x\"", kLatin1)
                      .view(),
                  row.expected);
    }
}

TEST(SearchRelevanceTest, TheValueIsQuotedInTheGivenEncoding) {
    EXPECT_EQ(GenerateSearchRelevance("q", 2, "\xc3\xa9", IANANamedTextEncoding("UTF-8")).view(),
              "exists (q) whose (it as string as lowercase = \"%c3%a9\" as lowercase)");
    // Braces in the question or the value are plain text: once filled in, they are not taken for
    // template placeholders.
    EXPECT_EQ(GenerateSearchRelevance("q {x}", 2, "{_lf}", kLatin1).view(),
              "exists (q {x}) whose (it as string as lowercase = \"{_lf}\" as lowercase)");
}

TEST(SearchRelevanceTest, BadMatchTypesAndUnconvertibleValuesAreRefused) {
    // The values just below and just above the valid range 0 to 3, and one far outside it.
    for (const std::int32_t matchType : {-1, 4, 100}) {
        SCOPED_TRACE(matchType);
        EXPECT_THROW(static_cast<void>(GenerateSearchRelevance("q", matchType, "v", kLatin1)),
                     RequirementFailure);
    }
    // The euro sign has no place in ISO-8859-1, so converting the value fails.
    EXPECT_THROW(static_cast<void>(GenerateSearchRelevance("q", 0, "\xe2\x82\xac", kLatin1)),
                 CharacterSetResult);
}

}  // namespace
