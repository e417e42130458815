/*
 * Checks decoding, escapes cut short by the end of the text, and encoding. The decoding table is
 * written once with "%" and run for each entry of kEscapeForms, with InEscapeForm applied to both
 * the input and the expected bytes. The encoding test ends with a round trip through Unescape over
 * all 256 byte values.
 */
#include "foundation/text/escape_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/escape_forms.h"

using testing_support::InEscapeForm;
using testing_support::kEscapeForms;
using testing_support::NamedEscapeForm;

TEST(EscapeCodecTest, UnescapesEveryFormAndLetsMalformedEscapesStandForThemselves) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    // The expected bytes are converted too, because a malformed escape keeps its escape character
    // in the result. The NUL case gives its length of 2, since a plain C string would end at the
    // NUL.
    const Case cases[] = {
        {"a%41b", "aAb"},
        {"%4a%4A", "JJ"},
        {"%e2%82%AC", "\xe2\x82\xac"},
        {"%00x", std::string("\0x", 2)},
        {"%zz", "%zz"},
        {"%4z", "%4z"},
        {"%%41", "%A"},
        {"a%41%4", "aA%4"},
        {"100%", "100%"},
        {"a+b", "a+b"},
        {"", ""},
    };
    for (const NamedEscapeForm& f : kEscapeForms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + InEscapeForm(c.text, f.form));
            EXPECT_EQ(Unescape(InEscapeForm(c.text, f.form), f.form),
                      InEscapeForm(c.bytes, f.form));
        }
    }
}

TEST(EscapeCodecTest, UnderscoreIsABlankOnlyInQEncodedWords) {
    // The "_" decoded from "=5F" stays as it is: the blank rule looks at the text, not at decoded
    // bytes.
    EXPECT_EQ(Unescape("a_b=5F=_", kQEncodedWordEscapes), "a b_= ");
    EXPECT_EQ(Unescape("a_b=5F", kQuotedPrintableEscapes), "a_b_");
    EXPECT_EQ(Unescape("a_b%5F", kURLEscapes), "a_b_");
}

TEST(EscapeCodecTest, AnEscapeCutByTheEndWaitsOnlyWhenMoreMayFollow) {
    using Kind = EscapedUnit::Kind;
    struct Case {
        std::string text;
        Kind waiting;  // with more to follow
        Kind final;    // at the end of all text
        char byte;     // of the final unit
        std::size_t length;
    };
    // "%4g" is Stray either way, because the "g" already settles that no escape can come of it;
    // "%4" is still open while more may follow.
    const Case cases[] = {
        {"%", Kind::Unfinished, Kind::Stray, '%', 1}, {"%4", Kind::Unfinished, Kind::Stray, '%', 1},
        {"%41", Kind::Escape, Kind::Escape, 'A', 3},  {"%4g", Kind::Stray, Kind::Stray, '%', 1},
        {"%g", Kind::Stray, Kind::Stray, '%', 1},     {"_", Kind::Plain, Kind::Plain, '_', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FirstEscapedUnit(c.text, kURLEscapes, EscapedTextEnd::MoreMayFollow).kind,
                  c.waiting);
        const EscapedUnit unit = FirstEscapedUnit(c.text, kURLEscapes, EscapedTextEnd::Final);
        EXPECT_EQ(unit.kind, c.final);
        EXPECT_EQ(unit.byte, c.byte);
        EXPECT_EQ(unit.length, c.length);
    }
    // With "%" as the escape character, "=" is an ordinary byte and has nothing to wait for.
    EXPECT_EQ(FirstEscapedUnit("=", kURLEscapes, EscapedTextEnd::MoreMayFollow).kind,
              EscapedUnit::Kind::Plain);
}

TEST(EscapeCodecTest, EscapesTheBytesOutsideTheKeptSetInLowerCase) {
    std::bitset<256> kept;
    for (unsigned char c : std::string_view("az-")) kept.set(c);
    std::string output = "x";
    // The length of 6 carries the NUL and the "-" after it into the input.
    AppendEscaped(output, std::string("a z\xff\0-", 6), kept, EscapeCharacter::Percent);
    EXPECT_EQ(output, "xa%20z%ff%00-");

    std::string every;
    for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
    for (const NamedEscapeForm& f : {kEscapeForms[0], kEscapeForms[1]}) {
        SCOPED_TRACE(f.name);
        std::string escaped;
        // An empty kept set forces an escape for every byte, letters and digits included.
        AppendEscaped(escaped, every, std::bitset<256>(), f.form.escape);
        // Each byte takes three characters, so the escape of 0x4a starts at 74 * 3 = 222, and six
        // characters also cover 0x4b.
        EXPECT_EQ(escaped.substr(0x4a * 3, 6), InEscapeForm("%4a%4b", f.form));
        EXPECT_EQ(Unescape(escaped, f.form), every);
    }
}
