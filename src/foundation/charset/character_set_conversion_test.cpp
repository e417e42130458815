/*
 * Tests the conversions, the checks, ConverterState and the converter names against the real
 * converter library. The two local helpers turn plain strings into the arguments the conversions
 * take and default to Stop, so a failure reaches the test as a thrown result. Expected texts are
 * written as byte escapes, and expected errors as the library's codes and call names, which pins
 * down the step that failed and not just the fact that one did.
 */
#include "foundation/charset/character_set_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/charset/converter_names.h"

namespace {

const IANANamedTextEncoding kAscii("US-ASCII");

std::string ToUTF8(const char* encoding, std::string_view bytes,
                   InvalidCharacterAction action = InvalidCharacterAction::Stop) {
    return ConvertNamedEncodingToUTF8(IANANamedTextEncoding(encoding), bytes, action);
}

// Drops the encoding label and keeps the bytes; the label has a test of its own below.
std::string FromUTF8(const char* encoding, std::string_view utf8,
                     InvalidCharacterAction action = InvalidCharacterAction::Stop) {
    return std::string(
        ConvertUTF8ToNamedEncoding(IANANamedTextEncoding(encoding), utf8, action).view());
}

TEST(CharacterSetConversionTest, TextsRoundTripThroughNamedEncodings) {
    struct Case {
        const char* encoding;
        std::string utf8;
        std::string bytes;
    };
    // The UTF-16BE bytes are built with an explicit length of 4, because they begin with a zero
    // byte at which a plain literal would end. The euro sign is the one byte 80 in windows-1252
    // but the two bytes 20 AC in UTF-16BE.
    const Case cases[] = {
        {"windows-1252", "caf\xc3\xa9 \xe2\x82\xac", "caf\xe9 \x80"},
        {"ISO-8859-1", "\xc3\xa9t\xc3\xa9", "\xe9t\xe9"},
        {"Shift_JIS", "\xe6\x97\xa5\xe6\x9c\xac", "\x93\xfa\x96\x7b"},
        {"UTF-16BE", "A\xe2\x82\xac", std::string("\0A\x20\xac", 4)},
        {"US-ASCII", "plain", "plain"},
        // Longer than the inline buffers, so the output grows.
        {"windows-1252", std::string(3000, 'x') + "\xc3\xa9", std::string(3000, 'x') + "\xe9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        EXPECT_EQ(FromUTF8(c.encoding, c.utf8), c.bytes);
        EXPECT_EQ(ToUTF8(c.encoding, c.bytes), c.utf8);
        // For valid input the action must make no difference, though the route does differ: Stop
        // and Escape pass through UTF-16, while Substitute converts between UTF-8 and the encoding
        // in one library call.
        for (InvalidCharacterAction action :
             {InvalidCharacterAction::Escape, InvalidCharacterAction::Substitute}) {
            EXPECT_EQ(FromUTF8(c.encoding, c.utf8, action), c.bytes);
            EXPECT_EQ(ToUTF8(c.encoding, c.bytes, action), c.utf8);
        }
    }
}

TEST(CharacterSetConversionTest, OutputIsLabelledWithTheCanonicalName) {
    // Empty input returns before the library converts anything, and the label still has to be set
    // on that path.
    NamedText empty = ConvertUTF8ToNamedEncoding(IANANamedTextEncoding("latin1"), "",
                                                 InvalidCharacterAction::Stop);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Encoding().Name(), IANAStandardName("ISO-8859-1"));
    EXPECT_TRUE(EncodingsEqual(empty.Encoding(), IANANamedTextEncoding("latin1")));
    // An alias is resolved through the name of the opened converter, so "cp1252" comes back as
    // "windows-1252".
    EXPECT_EQ(ConvertUTF8ToNamedEncoding(IANANamedTextEncoding("cp1252"), "x",
                                         InvalidCharacterAction::Stop)
                  .Encoding()
                  .Name(),
              "windows-1252");
}

// When the converter itself is UTF-8 both directions return the input as it is, even under Stop:
// C3 must be followed by a continuation byte and 28 is none, yet no error is raised. Callers who
// need well-formed text have to ask CheckUTF8.
TEST(CharacterSetConversionTest, UTF8ToUTF8CopiesBytesUnchecked) {
    EXPECT_EQ(FromUTF8("utf-8", "bad \xc3\x28"), "bad \xc3\x28");
    EXPECT_EQ(ToUTF8("UTF-8", "bad \xff"), "bad \xff");
}

TEST(CharacterSetConversionTest, UnmappableCharacterFollowsTheAction) {
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    const std::string text =
        "a\xe2\x82\xac"
        "b";
    EXPECT_EQ(FromUTF8("US-ASCII", text, InvalidCharacterAction::Escape), "a{U+20AC}b");
    EXPECT_EQ(FromUTF8("US-ASCII", text, InvalidCharacterAction::Substitute), "a?b");
    // The UTF-8 is well formed, so the step to UTF-16 succeeds and the failure comes from the
    // second call, ucnv_fromUChars. That is why the offending character is reported as the UTF-16
    // unit 20AC and not as its three UTF-8 bytes.
    try {
        FromUTF8("US-ASCII", text);
        FAIL() << "no exception";
    } catch (const CharacterSetResult& result) {
        EXPECT_FALSE(result.Succeeded());
        EXPECT_EQ(result.GetCode(), 10);
        EXPECT_EQ(result.GetWhere(), "ucnv_fromUChars");
        EXPECT_EQ(result.GetInvalid(), "\\x20ac");
        EXPECT_STREQ(result.what(),
                     "CharacterSetResult: UErrorCode=10 [U_INVALID_CHAR_FOUND] in "
                     "ucnv_fromUChars [\"\\x20ac\"]");
    }
}

TEST(CharacterSetConversionTest, InvalidByteUnderStopNamesTheByte) {
    // Here the first step fails, in the direction towards Unicode, so the report holds the raw
    // input byte. E9 lies above 7F, the last US-ASCII code, and the library calls it illegal
    // rather than unmappable.
    try {
        ToUTF8("US-ASCII", "a\xe9");
        FAIL() << "no exception";
    } catch (const CharacterSetResult& result) {
        EXPECT_EQ(result.GetWhere(), "ucnv_toUChars");
        EXPECT_EQ(result.GetInvalid(), "\\xe9");
        EXPECT_EQ(result.GetErrorName(), "U_ILLEGAL_CHAR_FOUND");
    }
    // Illegal input still fails under Substitute: only unmappable characters become "?".
    EXPECT_THROW(ToUTF8("Shift_JIS", "a\x81\x20", InvalidCharacterAction::Substitute),
                 CharacterSetResult);
    EXPECT_EQ(ToUTF8("US-ASCII", "a\xe9", InvalidCharacterAction::Escape), "a%XE9");
}

TEST(CharacterSetConversionTest, OpeningFailuresAreICUResults) {
    // A name the library cannot open fails in the constructor, before there is any conversion to
    // report on. The CharacterSetResult handler stands first so that a conversion result cannot
    // pass for the plain ICUResult expected here.
    try {
        FromUTF8("no-such-charset", "x");
        FAIL() << "no exception";
    } catch (const CharacterSetResult&) {
        FAIL() << "an opening failure is no conversion result";
    } catch (const ICUResult& result) {
        EXPECT_EQ(result.GetCode(), 4);
        EXPECT_STREQ(result.what(), "UErrorCode=4 [U_FILE_ACCESS_ERROR] in ucnv_open");
    }
    try {
        // The cast makes an action that no case of the switch in Open matches. The converter opens
        // first, then the default branch throws code 1, U_ILLEGAL_ARGUMENT_ERROR.
        ConverterState converter("UTF-8", static_cast<InvalidCharacterAction>(3),
                                 SubstitutionScope::UnmappableOnly);
        FAIL() << "no exception";
    } catch (const ICUResult& result) {
        EXPECT_EQ(result.GetCode(), 1);
        EXPECT_EQ(result.GetWhere(), "InvalidCharacterAction");
    }
}

TEST(CharacterSetConversionTest, ConvertToCopiesSameEncodingsAndConvertsOthers) {
    ConverterState latin1("latin1", InvalidCharacterAction::Stop,
                          SubstitutionScope::UnmappableOnly);
    ConverterState sameLatin1("ISO-8859-1", InvalidCharacterAction::Stop,
                              SubstitutionScope::UnmappableOnly);
    ConverterState utf8("UTF-8", InvalidCharacterAction::Stop, SubstitutionScope::UnmappableOnly);
    ConverterState japanese("Shift_JIS", InvalidCharacterAction::Stop,
                            SubstitutionScope::UnmappableOnly);
    NamedText text(IANANamedTextEncoding("latin1"), "\xe9");
    NamedText out;

    // Both converters resolve to the same canonical name, so the text is copied whole and keeps
    // its own label "latin1" instead of taking the target's canonical name.
    EXPECT_TRUE(latin1.ConvertTo(text, sameLatin1, out).Succeeded());
    EXPECT_EQ(out.view(), "\xe9");
    EXPECT_EQ(out.Encoding().Name(), "latin1");

    EXPECT_TRUE(latin1.ConvertTo(text, utf8, out).Succeeded());
    EXPECT_EQ(out.view(), "\xc3\xa9");
    EXPECT_EQ(out.Encoding().Name(), "UTF-8");

    NamedText yen(IANANamedTextEncoding("UTF-8"), "\xc2\xa5");
    EXPECT_TRUE(utf8.ConvertTo(yen, latin1, out).Succeeded());
    EXPECT_EQ(out.view(), "\xa5");

    // Latin-1 E9 becomes U+00E9, which Shift_JIS cannot express, so the second half of the
    // conversion fails. The output held the yen sign from the call before; that it is empty now
    // shows that ConvertTo clears it first.
    CharacterSetResult failed = latin1.ConvertTo(text, japanese, out);
    EXPECT_FALSE(failed.Succeeded());
    EXPECT_EQ(failed.GetWhere(), "ucnv_fromUChars");
    EXPECT_TRUE(out.IsEmpty());

    // A UTF-8 source reads the text through ViewAsUTF8, which refuses one labelled latin1. This is
    // an exception and not a returned result.
    EXPECT_THROW(utf8.ConvertTo(text, latin1, out), NamedNotIANAUTF8Encoding);
}

TEST(CharacterSetConversionTest, CheckUTF8FindsTheFirstIllFormedSequence) {
    struct Case {
        std::string bytes;
        std::string invalid;  // empty: valid
    };
    // The reported bytes end where the sequence stops being a possible beginning of a character.
    // C0 can start none; ED A0 would encode a surrogate and F4 90 a value above U+10FFFF, so in
    // these only the first byte is named. E2 82 is a good beginning cut short, and both bytes are
    // named.
    const Case cases[] = {
        {"", ""},
        {"plain caf\xc3\xa9 \xf0\x9f\x98\x80", ""},
        {"a\xc3\x28", "\\xc3"},
        {"\xc0\x80", "\\xc0"},
        {"ok\xed\xa0\x80", "\\xed"},
        {"\xf4\x90\x80\x80", "\\xf4"},
        {"\xe2\x82", "\\xe2\\x82"},
        {"\xff", "\\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        CharacterSetResult result = CheckUTF8(c.bytes);
        EXPECT_EQ(result.Succeeded(), c.invalid.empty());
        EXPECT_EQ(result.GetInvalid(), c.invalid);
        EXPECT_EQ(result.GetCode(), c.invalid.empty() ? 0 : 10);
    }
}

TEST(CharacterSetConversionTest, CheckEncodedTextReportsWithContext) {
    // Source and target are both UTF-8, so the conversion is a plain copy and the error comes from
    // CheckUTF8. That function names no library call, which leaves GetWhere empty and the "in ..."
    // part out of the message.
    CharacterSetResult result =
        CheckEncodedText(NamedText(IANANamedTextEncoding("UTF-8"), "\xc3\x28"), "UTF-8");
    EXPECT_EQ(result.GetCode(), 10);
    EXPECT_EQ(result.GetInvalid(), "\\xc3");
    EXPECT_EQ(result.GetWhere(), "");
    result.SetContext("FileLineLoop::TranscodeHelper");
    EXPECT_STREQ(result.what(),
                 "CharacterSetResult: FileLineLoop::TranscodeHelper: UErrorCode=10 "
                 "[U_INVALID_CHAR_FOUND] [\"\\xc3\"]");

    EXPECT_TRUE(CheckEncodedText(NamedText(IANANamedTextEncoding("latin1"), "\xe9"),
                                 IANANamedTextEncoding("UTF-8"))
                    .Succeeded());
    EXPECT_FALSE(
        CheckEncodedText(NamedText(IANANamedTextEncoding("UTF-8"), "\xe2\x82\xac"), "US-ASCII")
            .Succeeded());

    // The exception from opening the target is caught inside the check and returned with its code
    // and call name intact.
    CharacterSetResult unknown =
        CheckEncodedText(NamedText(IANANamedTextEncoding("UTF-8"), "x"), "no-such-charset");
    EXPECT_STREQ(unknown.what(),
                 "CharacterSetResult: UErrorCode=4 [U_FILE_ACCESS_ERROR] in ucnv_open");
}

TEST(CharacterSetConversionTest, ConverterNamesFollowTheirLists) {
    // The Korean names are compared with a fixed list before the library is asked, so each
    // spelling gives the same versioned name.
    for (const char* korean : {"KS_C_5601-1987", "korean", "ms949", "x-KSC5601", "windows-949"}) {
        SCOPED_TRACE(korean);
        EXPECT_EQ(CanonicalConverterName(korean), "windows-949-2000");
    }
    EXPECT_EQ(CanonicalConverterName("x-windows-874"), "windows-874-2000");
    EXPECT_EQ(CanonicalConverterName("no-such-charset"), "no-such-charset");
    // The library's internal converter name is accepted as input too; Open relies on this when it
    // passes on the result of ucnv_getName.
    EXPECT_EQ(CanonicalConverterName("ibm-5348_P100-1997"), "windows-1252");
    EXPECT_EQ(IANAStandardName("no-such-charset"), "");
    EXPECT_EQ(DefaultConverterIANAName(), "UTF-8");

    ConverterState western("windows-1252", InvalidCharacterAction::Stop,
                           SubstitutionScope::UnmappableOnly);
    EXPECT_TRUE(western.IsSingleByte());
    EXPECT_FALSE(western.IsUTF8());
    EXPECT_EQ(western.GetMinCharSize(), 1);
    ConverterState wide("UTF-16LE", InvalidCharacterAction::Stop,
                        SubstitutionScope::UnmappableOnly);
    EXPECT_FALSE(wide.IsSingleByte());
    EXPECT_EQ(wide.GetMinCharSize(), 2);
    // An empty name opens the converter of the system code page.
    ConverterState system("", InvalidCharacterAction::Stop, SubstitutionScope::UnmappableOnly);
    EXPECT_TRUE(system.IsUTF8());
}

}  // namespace
