/*
 * Checks the normalised form, the validity rules, the failures and the case-blind comparison of
 * custom site names. The expected forms depend on the process-wide deployment encoding, which the
 * fixture sets to UTF-8 once for the whole suite. A test that changes the encoding must therefore
 * put UTF-8 back, and tests that expect a logged failure open their capture before the call that
 * logs it.
 */
#include "model/customsites/custom_site_name.h"

#include <gtest/gtest.h>

#include "foundation/base/icu_result.h"
#include "foundation/charset/process_encodings.h"
#include "testing/log_capture.h"

namespace {

std::string Repeat(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Set-up and tear-down run once per suite, not once per test; the tear-down leaves US-ASCII for
// whatever runs later in the process.
class CustomSiteNameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetProcessEncodings("UTF-8"); }
    static void TearDownTestSuite() { SetProcessEncodings("US-ASCII"); }
};

// The last row mixes widths: 11 for the prefix, 9 letters and four euro signs of 9 make 56, while
// a fifth would make 65. Cutting the encoded text at 64 would instead leave a partial escape.
TEST_F(CustomSiteNameTest, NormalisedForms) {
    const std::string eAcute = "\xC3\xA9";
    const std::string euro = "\xE2\x82\xAC";
    const struct {
        std::string name;
        std::string normalized;
    } cases[] = {
        {"", "CustomSite_"},
        {"a b!", "CustomSite_a_b-21"},
        {"two words", "CustomSite_two_words"},
        {"Tab\there", "CustomSite_Tab-09here"},
        {std::string(32, 'a'), "CustomSite_" + std::string(32, 'a')},
        // Each character encodes to 6 (9) output characters: only 8 (5) of the 32 fit 64.
        {Repeat(eAcute, 32), "CustomSite_" + Repeat("-c3-a9", 8)},
        {Repeat(euro, 32), "CustomSite_" + Repeat("-e2-82-ac", 5)},
        // Shortening drops whole characters of the name, not bytes of its encoded form.
        {"abcdefghi" + Repeat(euro, 6), "CustomSite_abcdefghi" + Repeat("-e2-82-ac", 4)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string normalized = NormalizeCustomSiteName(row.name);
        EXPECT_EQ(normalized, row.normalized);
        EXPECT_LE(normalized.size(), 64u);
    }
}

TEST_F(CustomSiteNameTest, OverlongNameLogsAndIsCutTo32Characters) {
    testing_support::LogCapture log({"critical"});
    EXPECT_EQ(NormalizeCustomSiteName(std::string(40, 'a')), "CustomSite_" + std::string(32, 'a'));
    const std::vector<std::string> lines = log.Lines();
    // One line only: the cut to 32 characters logs, and the 43-character result needs no further
    // shortening.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("( CharLength( siteName ) > CustomSiteName::MaximumNameLength() ) "
                            "== false"),
              std::string::npos);
}

TEST_F(CustomSiteNameTest, NameOutsideTheDeploymentEncodingThrows) {
    // ISO-8859-1 has no euro sign, so encoding stops at it.
    SetProcessEncodings("ISO-8859-1");
    EXPECT_THROW((void)NormalizeCustomSiteName("\xE2\x82\xAC"), CharacterSetResult);
    // The name passes IsValidSiteName; the exception comes from normalising it in the initialiser
    // list.
    EXPECT_THROW(CustomSiteName("\xE2\x82\xAC"), CharacterSetResult);
    // The suite's set-up does not run again, so later tests rely on this line.
    SetProcessEncodings("UTF-8");
}

// The limit counts characters, not bytes: 32 two-byte letters are 64 bytes and still valid. Only a
// trailing blank is refused, and of the control characters in the table only the line feed.
TEST_F(CustomSiteNameTest, ValidityDecidesConstruction) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"", true},
        {std::string(32, 'x'), true},
        {Repeat("\xC3\xA9", 32), true},
        {std::string(33, 'x'), false},
        {"tab\tinside", true},
        {"ends in blank ", false},
        {" starts with blank", true},
        {"say \"hi\"", false},
        {"two\nlines", false},
        {"carriage\rreturn", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsValidSiteName(row.name), row.valid);
        if (row.valid) {
            const CustomSiteName name(row.name);
            EXPECT_EQ(name.GetName(), row.name);
            EXPECT_EQ(name.GetNormalizedName(), NormalizeCustomSiteName(row.name));
        } else {
            testing_support::LogCapture log({"critical"});
            EXPECT_THROW(CustomSiteName{row.name}, RequirementFailure);
            const std::vector<std::string> lines = log.Lines();
            // Stops the test here if nothing was logged, since back() on an empty vector is
            // undefined.
            ASSERT_FALSE(lines.empty());
            // The last line is the one to look at, because the 33-character name logs its length
            // failure before this one.
            EXPECT_NE(lines.back().find("IsValidSiteName( siteName )"), std::string::npos);
        }
    }
}

// The accented pair differs in bytes A9 and 89, which ASCII folding leaves alone; in the last row
// only the "t" changes case.
TEST_F(CustomSiteNameTest, EqualsIgnoringAsciiCaseOnly) {
    const struct {
        std::string text;
        std::string name;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"", "a", false},
        {"a", "", false},
        {"Patches", "pATCHES", true},
        {"Patch", "Patches", false},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", false},  // é and É
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text + " / " + row.name);
        EXPECT_EQ(CustomSiteName::EqualsIgnoringCase(row.text, CustomSiteName(row.name)),
                  row.equal);
    }
}

}  // namespace
