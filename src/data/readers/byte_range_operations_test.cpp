/*
 * Checks the span functions on literal inputs, comparing contents and, where the result must point
 * at particular storage, addresses. Inputs with an embedded 0x00 are built with an explicit
 * length, since a plain literal would end at the first NUL. Splitting and table lookup run from
 * case tables, with a trace that names the failing row.
 */
#include "data/readers/byte_range_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ByteRangeOperationsTest, OrderingIsByUnsignedBytesThenLength) {
    EXPECT_TRUE(ByteRangeLess("ab", "abc"));
    EXPECT_TRUE(ByteRangeLess("abc", "abd"));
    EXPECT_TRUE(ByteRangeLess("", "a"));
    EXPECT_FALSE(ByteRangeLess("a", "a"));
    // As unsigned bytes these are 127 and 128. A signed char comparison would see 0x80 as -128 and
    // reverse the order here and in the CompareBytes check below.
    EXPECT_TRUE(ByteRangeLess("\x7f", "\x80"));
    EXPECT_EQ(CompareBytes("abd", "abc"), 1);
    EXPECT_EQ(CompareBytes("ab", "abc"), -1);
    EXPECT_EQ(CompareBytes("\x80", "\x7f"), 1);
    EXPECT_EQ(CompareBytes("", ""), 0);
    EXPECT_EQ(CompareByteRanges("abc", ""), 3);
    EXPECT_EQ(CompareByteRanges(std::string_view(), "ab"), -2);
    // 'a' is 97 and 'c' is 99, so this -2 is a byte difference, while the -2 above is minus the
    // length of the right-hand span.
    EXPECT_EQ(CompareByteRanges("a", "c"), -2);
    EXPECT_TRUE(EqualByteRanges(std::string_view(), ""));
    EXPECT_FALSE(EqualByteRanges("a", "ab"));
}

TEST(ByteRangeOperationsTest, Searching) {
    EXPECT_FALSE(StartsWith("ab", "abc"));
    EXPECT_TRUE(StartsWith("abc", ""));
    EXPECT_TRUE(EndsWith("xabc", "abc"));
    EXPECT_FALSE(EndsWith("bc", "abc"));
    EXPECT_TRUE(RangeContainsByte(std::string_view("a\0b", 3), '\0'));
    EXPECT_FALSE(RangeContainsByte("", 'a'));
    EXPECT_TRUE(RangeContainsSubrange("", ""));
    EXPECT_TRUE(RangeContainsSubrange("xaby", "ab"));
    EXPECT_FALSE(RangeContainsSubrange("xaby", "ba"));
    // After the match at 0 the search resumes at 2, so the overlapping occurrence at 1 is not
    // reported.
    EXPECT_EQ(FindAllOccurrences("aaaa", "aa"), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(FindAllOccurrences("aaa", ""), std::vector<std::size_t>());
    EXPECT_EQ(FindAllOccurrences("a", "aa"), std::vector<std::size_t>());
}

TEST(ByteRangeOperationsTest, SplitOnSeparator) {
    struct Case {
        std::string text;
        std::string separator;
        PieceTrimming trimming;
        EmptyPieces empty;
        std::vector<std::string> pieces;
    };
    // The empty text is shorter than its separator, so it comes back whole as one empty piece in
    // spite of Drop. Two spaces are longer than the comma, so they are split, trimmed to nothing
    // and dropped, which leaves no piece at all.
    const Case cases[] = {
        {"a,,b", ",", PieceTrimming::None, EmptyPieces::Drop, {"a", "b"}},
        {"a,,b", ",", PieceTrimming::None, EmptyPieces::Keep, {"a", "", "b"}},
        {" a , b ", ",", PieceTrimming::Whitespace, EmptyPieces::Drop, {"a", "b"}},
        {",a,", ",", PieceTrimming::None, EmptyPieces::Keep, {"", "a", ""}},
        {"", ",", PieceTrimming::None, EmptyPieces::Drop, {""}},
        {"  ", "", PieceTrimming::Whitespace, EmptyPieces::Drop, {""}},
        {"ab", "abc", PieceTrimming::None, EmptyPieces::Drop, {"ab"}},
        {"  ", ",", PieceTrimming::Whitespace, EmptyPieces::Drop, {}},
        {"x", ",", PieceTrimming::None, EmptyPieces::Drop, {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.text + "] by [" + c.separator + "]");
        // The pieces are views into c.text, which outlives them here; they are copied to strings
        // only for the comparison.
        std::vector<std::string_view> pieces =
            SplitOnSeparator(c.text, c.separator, c.trimming, c.empty);
        EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces);
    }
    EXPECT_EQ(TrimWhitespace("\r\nx\t"), "x");
}

TEST(ByteRangeOperationsTest, BuildingAndNormalisingSpans) {
    EXPECT_EQ(MakeStdString(std::string_view()), "");
    EXPECT_EQ(MakeStdString(std::string_view("a\0b", 3)), std::string("a\0b", 3));

    const char* text = "abc";
    // Contents would be equal for all empty spans, so the addresses are compared. The string_view
    // overload keeps a null begin null, whereas the ConstByteRange overload gives the static text
    // for it.
    EXPECT_EQ(MakeSpanOrEmpty(std::string_view(text + 1, 0)).data(), StaticEmptyText());
    EXPECT_EQ(MakeSpanOrEmpty(std::string_view()).data(), nullptr);
    EXPECT_EQ(MakeSpanOrEmpty(std::string_view(text, 2)).data(), text);
    EXPECT_EQ(MakeSpanOrEmpty(ConstByteRange()).data(), StaticEmptyText());
    EXPECT_EQ(MakeSpanOrEmpty(ConstByteRange(text, text + 3)), "abc");

    const std::vector<std::string_view> spans = {"ab", "", "cde"};
    EXPECT_EQ(SumOfSpanLengths(spans), 5u);
    // The spans hold five bytes and the buffer four: "ab" fits, "cde" is cut to "cd", and no room
    // is left.
    char buffer[4];
    ByteRange rest = CopySpans(buffer, buffer + 4, spans);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_TRUE(rest.IsEmpty());
    char roomy[8];
    rest = CopySpans(roomy, roomy + 8, spans);
    EXPECT_EQ(rest.current, roomy + 5);
    EXPECT_EQ(rest.end, roomy + 8);
}

TEST(ByteRangeOperationsTest, SortedNameTableLookup) {
    // The rows must stay in byte order for the binary search. The null key counts as empty and so
    // comes first, and "http" precedes "https" as its prefix.
    const std::vector<SortedNameEntry> table = {
        {nullptr, 0}, {"ftp", 21}, {"http", 80}, {"https", 443}, {"ldap", 389}};
    struct Case {
        std::string key;
        const std::uint32_t* expected;
    };
    // The expected values are addresses of the table's own fields, so a pointer to a copy would
    // fail. "httpa" sorts between "http" and "https", which shows that a shared prefix is not
    // taken for a match.
    const Case cases[] = {
        {"", &table[0].value},     {"ftp", &table[1].value}, {"https", &table[3].value},
        {"ldap", &table[4].value}, {"httpa", nullptr},       {"zzz", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(FindInSortedNameTable(table, c.key), c.expected);
    }
    EXPECT_EQ(FindInSortedNameTable({}, "http"), nullptr);
}
