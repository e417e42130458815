/*
 * Tests the code page conversions through the calling pattern of the Windows functions: ask for
 * the length with a capacity of 0, allocate, then convert. Wide and Narrow wrap that pattern, so
 * each case also checks that the measured and the written length fit together. ExpectWindowsError
 * compares the numeric code of the thrown error.
 */
#include "foundation/charset/code_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/base/utf_transcoding.h"
#include "foundation/errors/windows_error.h"
#include "foundation/platform/last_error.h"
#include "foundation/text/numerals.h"
#include "testing/scoped_environment.h"

namespace {

std::u16string Wide(std::uint32_t codePage, std::string_view bytes, unsigned flags = 0) {
    std::u16string out(MultiByteToWideCharChecked(codePage, flags, bytes, nullptr, 0), u'\0');
    out.resize(MultiByteToWideCharChecked(codePage, flags, bytes, out.data(), out.size()));
    return out;
}

std::string Narrow(std::uint32_t codePage, std::u16string_view units, unsigned flags = 0) {
    std::string out(WideCharToMultiByteChecked(codePage, flags, units, nullptr, 0), '\0');
    out.resize(WideCharToMultiByteChecked(codePage, flags, units, out.data(), out.size()));
    return out;
}

// Fails the test when nothing is thrown; an exception of another type is not caught here and
// passes on to the test framework.
void ExpectWindowsError(std::int32_t code, const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const Windows::Error& error) {
        EXPECT_EQ(error.GetErrorCode(), code);
    }
}

TEST(CodePagesTest, TheAnsiCodePageIsUTF8) {
    EXPECT_EQ(GetACP(), 65001u);
    EXPECT_EQ(Wide(CP_ACP, "caf\xc3\xa9"), u"caf\u00e9");
}

TEST(CodePagesTest, DebugCodePageOverridesTheApplicationCodePage) {
    {
        testing_support::ScopedEnvironment unset("DEBUG_CODEPAGE", nullptr);
        EXPECT_EQ(GetApplicationCodePage(), GetACP());
    }
    {
        testing_support::ScopedEnvironment japanese("DEBUG_CODEPAGE", "932");
        EXPECT_EQ(GetApplicationCodePage(), 932u);
    }
    struct Refused {
        const char* value;
        bool tooLarge;
    };
    // 4294967296 is 2^32, one more than a 32-bit code page can hold. The blank before 932 shows
    // that the numeral is not trimmed.
    for (Refused refused : {Refused{"abc", false}, Refused{"", false}, Refused{" 932", false},
                            Refused{"4294967296", true}}) {
        SCOPED_TRACE(refused.value);
        testing_support::ScopedEnvironment bad("DEBUG_CODEPAGE", refused.value);
        if (refused.tooLarge) {
            EXPECT_THROW(GetApplicationCodePage(), NumeralTooLarge);
        } else {
            EXPECT_THROW(GetApplicationCodePage(), NotANumeral);
        }
    }
}

TEST(CodePagesTest, ConversionsFollowTheirCodePage) {
    struct Case {
        std::uint32_t codePage;
        std::string bytes;
        std::u16string units;
    };
    // The bytes for 1200 are UTF-16 in little-endian order, where "A" is 41 00; the explicit
    // length of 4 keeps the text from ending at that zero. The emoji takes four bytes in UTF-8 and
    // a surrogate pair, two units, in UTF-16.
    const Case cases[] = {
        {65001, "\xe2\x82\xac \xf0\x9f\x98\x80", u"\u20ac \U0001F600"},
        {1252, "caf\xe9 \x80", u"caf\u00e9 \u20ac"},
        {28591, "\xe9", u"\u00e9"},
        {20127, "plain", u"plain"},
        {932, "\x93\xfa\x96\x7b", u"\u65e5\u672c"},
        {1200, std::string("A\0\xac\x20", 4), u"A\u20ac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(Wide(c.codePage, c.bytes), c.units);
        EXPECT_EQ(Narrow(c.codePage, c.units), c.bytes);
    }
}

TEST(CodePagesTest, EmptyInputReturnsZeroAndLeavesTheLastError) {
    // 42 is an arbitrary marker: finding it unchanged proves that the empty calls neither set nor
    // clear the last error. It is put back to 0 at the end for later tests.
    WindowsPlatform::SetLastError(42);
    EXPECT_EQ(MultiByteToWideCharChecked(CP_UTF8, 0, "", nullptr, 0), 0u);
    EXPECT_EQ(WideCharToMultiByteChecked(CP_UTF8, 0, u"", nullptr, 0), 0u);
    EXPECT_EQ(MultiByteToWideString("", 1252, 0), u"");
    EXPECT_EQ(WindowsPlatform::GetLastError(), 42u);
    WindowsPlatform::SetLastError(0);
}

TEST(CodePagesTest, RefusedInputAndSmallOutputsRaiseWindowsErrors) {
    char16_t small[2];
    // "abc" needs three units and the buffer has two.
    ExpectWindowsError(122, [&] { MultiByteToWideCharChecked(CP_UTF8, 0, "abc", small, 2); });
    ExpectWindowsError(1113, [] { Wide(CP_UTF8, "a\xc3\x28", MB_ERR_INVALID_CHARS); });
    // In code page 932 the byte 81 opens a two-byte character and 20 cannot complete it.
    ExpectWindowsError(1113, [] { Wide(932, "\x81\x20", MB_ERR_INVALID_CHARS); });
    ExpectWindowsError(1113, [] { Narrow(CP_UTF8, u"a\xd800", WC_ERR_INVALID_CHARS); });
    // The input is well-formed UTF-16; it is refused because windows-1252 has no such character.
    ExpectWindowsError(1113, [] { Narrow(1252, u"\u65e5", WC_ERR_INVALID_CHARS); });
    ExpectWindowsError(87, [] { Wide(12345, "x"); });
    try {
        MultiByteToWideString("a\xff", CP_UTF8, MB_ERR_INVALID_CHARS);
        FAIL() << "no exception";
    } catch (const Windows::Error& error) {
        // 0x459 is 1113 in hexadecimal.
        EXPECT_STREQ(error.what(),
                     "Windows Error 0x459: No mapping for the Unicode character exists in the "
                     "target multi-byte code page.");
    }
}

TEST(CodePagesTest, WithoutTheStrictFlagBadInputIsReplaced) {
    // Only the byte C3 is replaced; 28 is read again as the start of a new character and stays
    // "(".
    EXPECT_EQ(Wide(CP_UTF8, "a\xc3\x28"), u"a\ufffd(");
    // A lone surrogate becomes U+FFFD, written in UTF-8 as EF BF BD.
    EXPECT_EQ(Narrow(CP_UTF8, u"a\xd800"), "a\xef\xbf\xbd");
    EXPECT_EQ(Narrow(1252, u"\u65e5"), "?");
    EXPECT_EQ(MultiByteToWideString("x\x80", 1252, 0), u"x\u20ac");
}

}  // namespace
