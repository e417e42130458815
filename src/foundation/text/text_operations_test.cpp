/*
 * Runs each text operation on small inputs whose results can be worked out by hand, mostly at the
 * borders: empty input, matches at the end, adjacent separators and truncated characters.
 * Splitting and the failing erases are driven by tables, with a trace that identifies the row. The
 * erase test works on one text step by step, so its order matters.
 */
#include "foundation/text/text_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the views into strings so that they can be compared with the expected lists, which hold
// std::string.
std::vector<std::string> Strings(const std::vector<std::string_view>& pieces) {
    return std::vector<std::string>(pieces.begin(), pieces.end());
}

}  // namespace

TEST(TextOperationsTest, SplitTextKeepsEmptyPiecesOnlyWhenAsked) {
    struct Case {
        std::string text;
        std::string separator;
        PieceTrimming trimming;
        EmptyPieces empty;
        std::vector<std::string> pieces;
    };
    // Rows differ in one respect at a time: the first two differ only in Drop and Keep. The last
    // row shows that an empty text is itself the one piece and survives Drop.
    const Case cases[] = {
        {"a,,b", ",", PieceTrimming::None, EmptyPieces::Drop, {"a", "b"}},
        {"a,,b", ",", PieceTrimming::None, EmptyPieces::Keep, {"a", "", "b"}},
        {"a,", ",", PieceTrimming::None, EmptyPieces::Keep, {"a", ""}},
        {" x ; y ", ";", PieceTrimming::Whitespace, EmptyPieces::Drop, {"x", "y"}},
        {" x ; ", ";", PieceTrimming::Whitespace, EmptyPieces::Drop, {"x"}},
        {"a::b::", "::", PieceTrimming::None, EmptyPieces::Keep, {"a", "b", ""}},
        {"whole", ",", PieceTrimming::None, EmptyPieces::Drop, {"whole"}},
        {" whole ", "", PieceTrimming::Whitespace, EmptyPieces::Drop, {"whole"}},
        {"", ",", PieceTrimming::None, EmptyPieces::Drop, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.text + "] by [" + c.separator + "]");
        EXPECT_EQ(Strings(SplitText(c.text, c.separator, c.trimming, c.empty)), c.pieces);
    }
}

TEST(TextOperationsTest, TrimStopsAtTheFirstOtherByteIncludingNonAscii) {
    EXPECT_EQ(TrimWhitespace("\tx\r\n"), "x");
    EXPECT_EQ(TrimWhitespace("    "), "");
    // The bytes C2 A0 are a no-break space in UTF-8. It is outside the ASCII set, so only the
    // plain spaces around it go.
    EXPECT_EQ(TrimWhitespace(" \xc2\xa0x\xc2\xa0 "), "\xc2\xa0x\xc2\xa0");
    EXPECT_EQ(TrimLeadingWhitespace(" \tx "), "x ");
}

TEST(TextOperationsTest, BuildersJoinConcatenateReplaceAndFlatten) {
    std::vector<AutoUString<UTF8>> texts;
    for (const char* text : {"a", "b", "c"}) texts.emplace_back(std::string_view(text));
    EXPECT_EQ(JoinSpans(texts, ", ").view(), "a, b, c");
    EXPECT_TRUE(JoinSpans({}, ", ").IsEmpty());
    EXPECT_EQ(ConcatSpans("ab", "cd").view(), "abcd");
    EXPECT_EQ(ConcatSpans(u"ab", u"\u00e9").view(), u"ab\u00e9");

    EXPECT_EQ(ReplaceAll(u"a/b/c", u"/", u"\\").view(), u"a\\b\\c");
    // Matches do not overlap: the first two letters are replaced, and the third is left over.
    EXPECT_EQ(ReplaceAll(u"aaa", u"aa", u"b").view(), u"ba");
    EXPECT_EQ(ReplaceAll(u"abc", u"", u"x").view(), u"abc");

    // CR LF and LF CR give one space each, while LF LF gives two.
    EXPECT_EQ(FlattenLines("a\r\nb\n\rc\n\nd").view(), "a b c  d");
    // Breaks at the very start and end leave their spaces too; nothing is trimmed.
    EXPECT_EQ(FlattenLines("\rx\r").view(), " x ");
}

TEST(TextOperationsTest, FindTextRangeAnswersTheEndWhenNothingMatches) {
    EXPECT_EQ(FindTextRange("abcabc", "ca"), 2u);
    EXPECT_EQ(FindTextRange("abc", "x"), 3u);
    EXPECT_EQ(FindTextRange("abc", ""), 3u);
    // Not found answers the size, which is 0 here, the same number as a match at the start;
    // callers must compare with the size.
    EXPECT_EQ(FindTextRange("", "a"), 0u);
    EXPECT_EQ(FindTextRange(u"x\u00e9y", u"y"), 2u);
}

TEST(TextOperationsTest, EraseChecksItsPointers) {
    AutoUString<UTF8> text(std::string_view("abcdef"));
    EXPECT_EQ(Erase(text, text.begin() + 1, text.begin() + 3), text.begin() + 1);
    EXPECT_EQ(text.view(), "adef");
    // A range that reaches the end takes the branch that only moves the end pointer.
    Erase(text, text.begin() + 2, text.end());
    EXPECT_EQ(text.view(), "ad");
    Erase(text, text.begin() + 1, text.begin() + 1);
    EXPECT_EQ(text.view(), "ad");

    struct Case {
        int first;
        int last;
        const char* message;
    };
    // The text is now ad, with length 2. Start -1 lies before it, end 3 lies one past its end, and
    // 2 with 1 are both inside but reversed.
    const Case cases[] = {{-1, 1, "erase start pointer error"},
                          {0, 3, "erase end pointer error"},
                          {2, 1, "erase pointer overlap error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            // The checks throw before anything is changed, so each row sees the same text.
            Erase(text, text.begin() + c.first, text.begin() + c.last);
            FAIL() << "no exception";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    AutoUString<UTF8> empty;
    EXPECT_EQ(Erase(empty, nullptr, nullptr), empty.end());
}

TEST(TextOperationsTest, UTF8CountingStepsByLeadBytesAndStopsAtTheEnd) {
    // One character each of 1, 2, 3 and 4 bytes, 10 bytes in all; the first two take 1 + 2 = 3.
    const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
    EXPECT_EQ(CountUTF8Characters(text), 4u);
    EXPECT_EQ(UTF8ByteLengthOfChars(text, 2), 3u);
    EXPECT_EQ(UTF8ByteLengthOfChars(text, 10), text.size());
    // The lone lead byte announces three bytes but only one is there, so the answer is cut to the
    // size.
    EXPECT_EQ(UTF8ByteLengthOfChars("ab\xe2", 3), 3u);
}

TEST(TextOperationsTest, ByteVectors) {
    std::vector<char> bytes;
    // Checks the pointer itself, since comparing contents could not tell the null range from
    // another empty one.
    EXPECT_EQ(ByteVectorSpan(bytes).data(), nullptr);
    AppendSpanToByteVector(bytes, "ab");
    AppendSpanToByteVector(bytes, "c");
    EXPECT_EQ(ByteVectorSpan(bytes), "abc");
}

TEST(TextOperationsTest, SetEncodingUTF8LabelsTextsAsUTF8) {
    IANANamedTextEncoding encoding("windows-1252");
    SetEncodingUTF8(encoding);
    EXPECT_EQ(encoding.Name(), "UTF-8");
    // The bytes come back unchanged under the new label, although the encoding object began as
    // windows-1252.
    EXPECT_EQ(ViewAsUTF8(NamedText(encoding, "caf\xc3\xa9")), "caf\xc3\xa9");
}
