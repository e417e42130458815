/*
 * Checks the name comparison, the length limit and ViewAsUTF8. Pairs of names go through
 * EncodingsEqual in both directions of the answer, equal and different, and texts under several
 * labels show when the label decides and when the bytes do.
 */
#include "foundation/text/iana_named_text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IANANamedTextEncodingTest, AliasesAndCaseDenoteTheSameEncoding) {
    struct Pair {
        const char* a;
        const char* b;
    };
    // Pairs such as "cp819" and "CSISOLATIN1" match only if both sides are mapped to the preferred
    // name. "windows-1252" has no alias entry and so tests the case rule alone.
    const Pair equal[] = {
        {"ASCII", "US-ASCII"},
        {"Latin1", "ISO-8859-1"},
        {"ISO_8859-1:1987", "latin1"},
        {"utf-8", "UTF-8"},
        {"CP367", "us-ascii"},
        {"ANSI_X3.4-1968", "ascii"},
        {"ansi_x3.4-1986", "US"},
        {"csASCII", "iso-ir-6"},
        {"ISO646-US", "iso_646.irv:1991"},
        {"IBM367", "ascii"},
        {"cp819", "CSISOLATIN1"},
        {"iso-ir-100", "ISO_8859-1"},
        {"L1", "IBM819"},
        {"windows-1252", "WINDOWS-1252"},
    };
    for (const Pair& p : equal) {
        SCOPED_TRACE(std::string(p.a) + " = " + p.b);
        EXPECT_TRUE(EncodingsEqual(IANANamedTextEncoding(p.a), IANANamedTextEncoding(p.b)));
    }
    // Near misses: a blank at the end is not trimmed, an empty name does not default to US-ASCII,
    // and "UTF8" is not an alias of "UTF-8".
    const Pair different[] = {
        {"UTF8", "UTF-8"},    {"latin1", "US-ASCII"}, {"latin2", "latin1"},
        {"cp1252", "latin1"}, {"", "US-ASCII"},       {"ascii ", "ascii"},
    };
    for (const Pair& p : different) {
        SCOPED_TRACE(std::string(p.a) + " != " + p.b);
        EXPECT_FALSE(EncodingsEqual(IANANamedTextEncoding(p.a), IANANamedTextEncoding(p.b)));
    }
    EXPECT_EQ(CanonicalEncodingName(IANANamedTextEncoding("Latin1")).Name(), "iso-8859-1");
    EXPECT_EQ(CanonicalEncodingName(IANANamedTextEncoding("Shift_JIS")).Name(), "shift_jis");
}

TEST(IANANamedTextEncodingTest, NamesAreLimitedToFortyEightBytes) {
    // 48 is kMaximumLength, so this name just fits, and 49 bytes must throw. The CName check shows
    // that the closing NUL does not take one of the 48.
    std::string longest(48, 'x');
    EXPECT_EQ(IANANamedTextEncoding(longest).Name(), longest);
    EXPECT_STREQ(IANANamedTextEncoding(longest).CName(), longest.c_str());
    EXPECT_THROW(IANANamedTextEncoding(std::string(49, 'x')), ConstDataCapacityExceeded);
}

TEST(IANANamedTextEncodingTest, ViewAsUTF8AcceptsUTF8OrPlainAscii) {
    // The label is not UTF-8, but the bytes are all below 0x80 and read the same in both
    // encodings.
    EXPECT_EQ(ViewAsUTF8(NamedText(IANANamedTextEncoding("windows-1252"), "plain")), "plain");
    EXPECT_EQ(ViewAsUTF8(NamedText(IANANamedTextEncoding("utf-8"), "caf\xc3\xa9")), "caf\xc3\xa9");
    // Only the label is judged: UTF-8 bytes are handed on unchecked.
    EXPECT_EQ(ViewAsUTF8(NamedText(IANANamedTextEncoding("UTF-8"), "\xe9")), "\xe9");
    // The same word as above in another encoding: 0xe9 is a single byte from the upper half, so
    // the label matters and the view is refused.
    EXPECT_THROW(ViewAsUTF8(NamedText(IANANamedTextEncoding("windows-1252"), "caf\xe9")),
                 NamedNotIANAUTF8Encoding);
}

}  // namespace
