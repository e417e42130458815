#include "data/codecs/url_decoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    std::string text;
    std::string decoded;
};

// The decoder's own cases live with it; these show what reaches the caller's range.
const Case kCases[] = {
    {"cid:part1%40example.com", "cid:part1@example.com"},
    {"a%41%4", "aA%4"},
    {"50%+%zz", "50%+%zz"},
    {"%E2%82%ac", "\xe2\x82\xac"},
    {"", ""},
};

}  // namespace

TEST(URLDecodingTest, DecodesIntoTheCallersRangeAndAdvancesItsStart) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // Two bytes in front and the text's length behind: the most the decoding needs.
        std::string buffer(2 + c.text.size(), '#');
        ByteRange output(buffer.data() + 2, buffer.data() + buffer.size());
        URLDecodeToVector(c.text, output);
        EXPECT_EQ(std::string(buffer.data() + 2, output.current), c.decoded);
        EXPECT_EQ(buffer.substr(0, 2), "##");
        EXPECT_EQ(output.end, buffer.data() + buffer.size());

        EXPECT_EQ(URLDecodeToText(c.text), c.decoded);
    }
}

TEST(URLDecodingTest, ARangeTooShortForTheDecodedBytesIsAnOverflowNotACutText) {
    struct ShortCase {
        std::string text;
        std::size_t room;
        std::string written;
    };
    const ShortCase cases[] = {
        {"abc", 2, "ab"},    // plain bytes left over
        {"%41%42", 1, "A"},  // an escape left over
        {"a%4", 2, "a%"},    // the held-back "%4" of the end
        {"%zz", 0, ""},      // the literal "%" of a malformed escape
        {"x%41%", 2, "xA"},  // a trailing "%"
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string buffer(c.room, '#');
        ByteRange output(buffer.data(), buffer.data() + buffer.size());
        EXPECT_THROW(URLDecodeToVector(c.text, output), DataOverflow);
        EXPECT_EQ(std::string(buffer.data(), output.current), c.written);
    }

    std::string exact(1, '#');
    ByteRange output(exact.data(), exact.data() + exact.size());
    URLDecodeToVector("%41", output);
    EXPECT_EQ(exact, "A");
    EXPECT_EQ(output.current, output.end);
}
