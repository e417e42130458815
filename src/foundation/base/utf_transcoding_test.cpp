/*
 * Checks the conversions in both directions, strict and lenient, on well-formed text and on each
 * kind of ill-formed sequence. Further tests look at the NUL stored behind terminated texts and at
 * the wording of the exception that the strict forms throw.
 */
#include "foundation/base/utf_transcoding.h"

#include <gtest/gtest.h>

#include <string>

TEST(UTFTranscodingTest, WellFormedTextRoundTrips) {
    // The characters take one, two, three, four and one bytes in UTF-8; the fourth is a surrogate
    // pair in UTF-16.
    const std::u16string wide = u"A\u00e9\u20ac\U0001F600z";
    const std::string narrow = "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z";
    EXPECT_EQ(UTF8FromUTF16(wide).view(), narrow);
    EXPECT_EQ(UTF16FromUTF8(narrow).view(), wide);
    EXPECT_TRUE(UTF8FromUTF16(u"").IsEmpty());

    std::string longText;
    // 80 bytes become 40 units. The result is sized by the measured units, not by the input bytes,
    // and is expected to stay inline.
    for (int i = 0; i < 40; ++i) longText += "\xc3\xa9";
    AutoUString<UTF16> converted = UTF16FromUTF8(longText);
    EXPECT_EQ(converted.Length(), 40u);
    EXPECT_TRUE(converted.IsInline());
    EXPECT_EQ(UTF8FromUTF16(converted.view()).view(), longText);
}

TEST(UTFTranscodingTest, StrictFormsRefuseIllFormedUTF8) {
    const char* cases[] = {
        "\xc3",              // cut sequence
        "\xc3\x28",          // bad continuation
        "\xc0\xaf",          // overlong
        "\xe0\x80\xaf",      // overlong
        "\xed\xa0\x80",      // surrogate
        "\xf4\x90\x80\x80",  // above U+10FFFF
        "\xff",
        "ok\x80",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        try {
            UTF16FromUTF8(text);
            FAIL() << "no exception";
        } catch (const WindowsCharacterSetResult& error) {
            EXPECT_EQ(error.GetWindowsCode(), 1113u);
            // The operation named is the inner function that ran the conversion, not the strict
            // wrapper called here.
            EXPECT_EQ(error.GetWhere(), "TranscodeU8ToU16");
            EXPECT_FALSE(error.Succeeded());
        }
    }
}

TEST(UTFTranscodingTest, StrictFormsRefuseUnpairedSurrogates) {
    // A high surrogate at the end of the text, a low one without its high one, and a high one
    // followed by an ordinary character.
    const std::u16string cases[] = {std::u16string(1, u'\xd800'), std::u16string(1, u'\xdc00'),
                                    std::u16string{u'a', u'\xd800', u'b'}};
    for (const std::u16string& text : cases) {
        EXPECT_THROW(UTF8FromUTF16(text), WindowsCharacterSetResult);
    }
    // Only the surrogate is replaced and "b" survives. The expected literal is split because
    // "\xbdb" would be read as one longer hexadecimal escape.
    EXPECT_EQ(TranscodeU16ToU8(cases[2], 0).view(),
              "a\xef\xbf\xbd"
              "b");
}

TEST(UTFTranscodingTest, LenientFormReplacesEachMaximalIllFormedPart) {
    // E2 82 is a proper start of a three-byte sequence, so both bytes become one U+FFFD.
    EXPECT_EQ(TranscodeU8ToU16("a\xe2\x82z", 0).view(), u"a\ufffdz");
    // After E0 the second byte must be at least A0, so E0 fails alone and the stray 80 fails
    // again: two replacements.
    EXPECT_EQ(TranscodeU8ToU16("\xe0\x80", 0).view(), u"\ufffd\ufffd");
    EXPECT_EQ(UTF8FromSystemCodePage("caf\xe9").view(), "caf\xef\xbf\xbd");
    EXPECT_EQ(UTF8FromSystemCodePage("caf\xc3\xa9").view(), "caf\xc3\xa9");
}

TEST(UTFTranscodingTest, TerminatedFormsHoldANulBehindTheEnd) {
    AutoUString<UTF16> text = TerminatedUTF16FromUTF8("abc");
    EXPECT_EQ(text.view(), u"abc");
    EXPECT_EQ(text.end()[0], u'\0');

    // The 64 units are meant to fill the storage, leaving no place for the NUL; this forces the
    // copying path, seen in the capacity of 65.
    AutoUString<UTF16> full(std::u16string(64, u'f'));
    AutoUString<UTF16> copied = MakeTerminated(std::move(full), TrailingNul::Absent);
    EXPECT_EQ(copied.Length(), 64u);
    EXPECT_EQ(copied.Capacity(), 65u);
    EXPECT_EQ(copied.end()[0], u'\0');

    // The explicit length 3 makes the NUL part of the text; taking the storage over must then
    // shorten the text to two units.
    AutoUString<UTF16> withNul(std::u16string_view(u"ab\0", 3));
    AutoUString<UTF16> taken = MakeTerminated(std::move(withNul), TrailingNul::Present);
    EXPECT_EQ(taken.view(), u"ab");
    EXPECT_EQ(taken.end()[0], u'\0');

    AutoUString<UTF16> target;
    AssignTerminated(target, std::u16string_view(u"xyz\0", 4), TrailingNul::Present);
    EXPECT_EQ(target.view(), u"xyz");
    EXPECT_EQ(target.end()[0], u'\0');
}

TEST(UTFTranscodingTest, FailureDescribesItselfWithTheSystemMessage) {
    WindowsCharacterSetResult failure(0, "");
    try {
        UTF8FromUTF16(std::u16string(1, u'\xdc00'));
        FAIL() << "no exception";
    } catch (const WindowsCharacterSetResult& error) {
        // Copied out because the caught object ends with its handler.
        failure = error;
    }
    EXPECT_EQ(failure.GetCode(), 1113);
    EXPECT_EQ(failure.GetErrorName(),
              "No mapping for the Unicode character exists in the target multi-byte code page.");
    EXPECT_STREQ(failure.what(),
                 "WindowsCharacterSetResult: Error 1113 (No mapping for the Unicode character "
                 "exists in the target multi-byte code page.) in TranscodeU16ToU8");
    // A context set after what() was already called must still appear in the next description.
    failure.SetContext("ReadName");
    EXPECT_STREQ(failure.what(),
                 "WindowsCharacterSetResult: ReadName: Error 1113 (No mapping for the Unicode "
                 "character exists in the target multi-byte code page.) in TranscodeU16ToU8");

    // A code above INT32_MAX is still written unsigned; a code without a text names nothing.
    const WindowsCharacterSetResult unknown(0xE0000001u, "");
    // As a signed code this would be negative, yet the description shows 0xE0000001 as 3758096385.
    // With an empty place the " in " part is left out.
    EXPECT_EQ(unknown.GetErrorName(), "");
    EXPECT_STREQ(unknown.what(), "WindowsCharacterSetResult: Error 3758096385 ()");
    EXPECT_TRUE(WindowsCharacterSetResult(0, "x").Succeeded());
}
