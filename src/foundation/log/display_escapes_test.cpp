/*
 * Feeds texts and names through the two escaping functions and compares the results with literal
 * texts. Each result is then passed through EscapeForDisplay, which must leave it unchanged, so
 * text that was escaped early can be placed in a message that is escaped as a whole later.
 */
#include "foundation/log/display_escapes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(DisplayEscapesTest, OnlyBytesThatAreNotOrdinaryTextAreEscaped) {
    // The NUL cases need the s suffix, which keeps the literal's full length; converted from a
    // plain literal, the string would end at the NUL. The C1 literal is split because "\x9B1"
    // would be read as one longer hexadecimal escape. The byte pairs C2 85 and C2 A0 lie on either
    // side of the last C1 control, U+009F.
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text", "site [Example] 10%", "site [Example] 10%"},
        {"line breaks and tabs of a message", "a\tb\nc\r\nd", "a\tb\nc\r\nd"},
        {"non-ASCII UTF-8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a NUL", "tools\0sub"s, "tools\\x00sub"},
        {"a NUL at the end", "tools\0"s, "tools\\x00"},
        {"terminal controls", "\x1B[2J\x07\x08\x7F", "\\x1B[2J\\x07\\x08\\x7F"},
        {"a CR without its LF", "100%\rdone\r", "100%\\x0Ddone\\x0D"},
        {"a C1 control",
         "a\xC2\x9B"
         "1m\xC2\x85",
         "a\\xC2\\x9B1m\\xC2\\x85"},
        {"the character after the C1 controls", "\xC2\xA0", "\xC2\xA0"},
        {"a Latin-1 name", "caf\xE9", "caf\\xE9"},
        {"Latin-1 before UTF-8", "\xE9\xC3\xA9", "\\xE9\xC3\xA9"},
        {"a cut sequence", "\xE2\x82", "\\xE2\\x82"},
        {"an overlong NUL", "\xC0\x80", "\\xC0\\x80"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"a stray continuation byte", "a\x80z", "a\\x80z"},
        {"an escape already written stays", "\\xE9", "\\xE9"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EscapeForDisplay(c.text), c.shown);
        // An escape consists of printable ASCII only, so a second pass finds nothing to change. It
        // also means that a literal "\xE9" in the input looks the same as an escaped byte.
        EXPECT_EQ(EscapeForDisplay(EscapeForDisplay(c.text)), c.shown);
    }
}

// A name inside a message keeps the message's lines: its own line breaks and TABs are
// escaped with every other control, and the message's escaping leaves it as it is.
TEST(DisplayEscapesTest, ANameCannotBreakItsMessagesLine) {
    // The CR LF pair, which EscapeForDisplay would keep, has to come out here as "\x0D\x0A".
    const struct {
        const char* what;
        std::string name;
        std::string shown;
    } cases[] = {
        {"a plain name", "archive_1", "archive_1"},
        {"a line feed", "archive_1\nERROR: forged", "archive_1\\x0AERROR: forged"},
        {"a CR LF and a TAB", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
        {"terminal controls and a Latin-1 byte", "\x1B[2Jcaf\xE9", "\\x1B[2Jcaf\\xE9"},
        {"non-ASCII UTF-8", "caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EscapeNameForDisplay(c.name), c.shown);
        // The name is escaped first and the message around it second; message escaping alone would
        // let the name's line feed through.
        EXPECT_EQ(EscapeForDisplay(EscapeNameForDisplay(c.name)), c.shown);
    }
}

}  // namespace
