/*
 * Exercises a text buffer that keeps up to 64 code units inside the object and takes a heap block
 * for longer texts. Most checks pair the text with IsInline, Capacity or the address of the first
 * unit, since right text in the wrong storage would otherwise pass. The later tests cover copies,
 * moves, bounds and resets, and then repeat the ownership checks for the variant that carries an
 * encoding name beside its units.
 */
#include "foundation/base/auto_ustring.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

#include "foundation/text/iana_named_text_encoding.h"

namespace {

// Parentheses select the count-and-fill constructor; braces would prefer the one that takes a list
// of characters.
std::string Bytes(std::size_t count, char fill = 'x') { return std::string(count, fill); }

}  // namespace

TEST(AutoUStringTest, KeepsSixtyFourUnitsInlineAndSpillsExactlyAtTheSixtyFifth) {
    AutoUString<UTF8> inlineText(Bytes(64));
    EXPECT_TRUE(inlineText.IsInline());
    EXPECT_EQ(inlineText.Capacity(), 64u);

    // One unit past the inline limit takes a block of exactly 65 units, with no rounding up.
    AutoUString<UTF8> heapText(Bytes(65));
    EXPECT_FALSE(heapText.IsInline());
    EXPECT_EQ(heapText.Capacity(), 65u);
    EXPECT_EQ(heapText.view(), Bytes(65));

    // The capacity counts units, not bytes: 65 UTF-16 units occupy 130 bytes and still report 65.
    AutoUString<UTF16> wide(std::u16string(65, u'\u00e9'));
    EXPECT_FALSE(wide.IsInline());
    EXPECT_EQ(wide.Capacity(), 65u);
}

TEST(AutoUStringTest, AppendGrowsByDoublingAndStaysInlineWhileItFits) {
    struct Case {
        std::size_t initial;
        std::size_t appended;
        std::size_t capacity;
        bool isInline;
    };
    // The spilled capacities are the larger of twice the old length and the new length: 64 + 1
    // gives max(128, 65) = 128, but 0 + 100 gives max(0, 100) = 100, not twice the inline 64.
    const Case cases[] = {
        {64, 1, 128, false}, {0, 100, 100, false}, {10, 10, 64, true},
        {0, 0, 64, true},    {100, 1, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.initial) + " + " + std::to_string(c.appended));
        AutoUString<UTF8> text(Bytes(c.initial, 'a'));
        text.Append(Bytes(c.appended, 'b'));
        EXPECT_EQ(text.Capacity(), c.capacity);
        EXPECT_EQ(text.IsInline(), c.isInline);
        EXPECT_EQ(text.view(), Bytes(c.initial, 'a') + Bytes(c.appended, 'b'));
    }
}

TEST(AutoUStringTest, AppendAndAssignAcceptRangesInsideTheTextItself) {
    AutoUString<UTF8> text(Bytes(40, 'a') + "tail");
    // The 44 units become 88, past the inline 64, so the storage changes while the source range
    // still points into the old one.
    text.Append(text.view());
    EXPECT_EQ(text.view(), Bytes(40, 'a') + "tail" + Bytes(40, 'a') + "tail");
    // Offset 84 is 40 + 4 + 40, the start of the last "tail", so the source lies in the very text
    // being replaced.
    text.Assign(text.Mid(84));
    EXPECT_EQ(text.view(), "tail");
}

TEST(AutoUStringTest, MidCutsAtTheEndAndGivesTheNullRangeBeyondIt) {
    AutoUString<UTF8> text(std::string_view("abcdef"));
    EXPECT_EQ(text.Mid(3), "def");
    EXPECT_EQ(text.Mid(2, 100), "cdef");
    // Offset 7 is past the length 6 and gives a null pointer, whereas offset 6 below gives an
    // empty range that still points at the end.
    EXPECT_EQ(text.Mid(7, 1).data(), nullptr);
    auto atEnd = text.Mid(6);
    EXPECT_TRUE(atEnd.empty());
    EXPECT_EQ(atEnd.data(), text.end());
    // An empty text answers with the null range even at offset 0, which equals its length.
    EXPECT_EQ(AutoUString<UTF8>().Mid(0).data(), nullptr);
}

TEST(AutoUStringTest, MovesCopyInlineUnitsAndHandHeapBlocksOver) {
    AutoUString<UTF8> inlineSource(std::string_view("short"));
    AutoUString<UTF8> inlineTarget(std::move(inlineSource));
    EXPECT_EQ(inlineTarget.view(), "short");
    EXPECT_TRUE(inlineTarget.IsInline());

    AutoUString<UTF8> heapSource(Bytes(100));
    // The address is taken before the move; finding it again in the target proves that the block
    // changed owner and was not copied.
    const char* block = heapSource.begin();
    AutoUString<UTF8> heapTarget;
    heapTarget = std::move(heapSource);
    EXPECT_EQ(heapTarget.begin(), block);
    EXPECT_TRUE(heapSource.IsEmpty());
    EXPECT_TRUE(heapSource.IsInline());
    EXPECT_EQ(heapSource.Capacity(), 64u);

    // A self-move must keep the text; releasing the target's block before taking the source's
    // would lose all 100 units.
    AutoUString<UTF8>& alias = heapTarget;
    heapTarget = std::move(alias);
    EXPECT_EQ(heapTarget.view(), Bytes(100));
}

TEST(AutoUStringTest, CopiesOwnTheirText) {
    AutoUString<UTF8> original(Bytes(100, 'o'));
    AutoUString<UTF8> copy(original);
    EXPECT_NE(copy.begin(), original.begin());
    // Writing through the original after the copy shows that the two share no storage.
    original.begin()[0] = 'X';
    EXPECT_EQ(copy.view(), Bytes(100, 'o'));

    CopiedUString<UTF8> owned(original.view());
    // The owned text was taken after the write, so it starts with "X", and it must outlive the
    // storage it was copied from.
    original.Reset();
    EXPECT_EQ(owned.view(), "X" + Bytes(99, 'o'));
}

TEST(AutoUStringTest, SetEndIsBoundedByTheStorage) {
    AutoUString<UTF8> text;
    // Offset 64 is the last end that the inline storage allows. Only the length is checked, as no
    // units were written.
    text.SetEnd(text.begin() + 64);
    EXPECT_EQ(text.Length(), 64u);
    // A plain try block is used because the message text is compared as well as the exception
    // type.
    try {
        text.SetEnd(text.begin() + 65);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "SetEnd out of range");
    }
}

TEST(AutoUStringTest, ResetForLengthTakesTheLargestOfSixtyFourTheHintAndTheLength) {
    AutoUString<UTF8> text;
    // The capacity is max(64, 300, 10) = 300, while the length is the first argument, 10.
    text.ResetForLength(10, 300);
    EXPECT_EQ(text.Capacity(), 300u);
    EXPECT_EQ(text.Length(), 10u);
    // The earlier block of 300 is not kept: max(64, 0, 70) = 70. The next reset, for 3 units,
    // returns to the inline storage.
    text.ResetForLength(70, 0);
    EXPECT_EQ(text.Capacity(), 70u);
    text.ResetForLength(3, 0);
    EXPECT_TRUE(text.IsInline());
}

TEST(AutoUStringTest, NamedTextsCarryTheirEncodingThroughCopiesMovesAndResets) {
    const IANANamedTextEncoding latin1("ISO-8859-1");
    // Length 5 stays inline and length 100 goes to the heap, so both storage paths run through the
    // same checks.
    for (std::size_t length : {5, 100}) {
        SCOPED_TRACE(length);
        const std::string bytes = Bytes(length, '\xe9');
        NamedText original(latin1, bytes);
        EXPECT_EQ(original.IsInline(), length <= 64);

        NamedText copy(original);
        EXPECT_EQ(copy.Encoding().Name(), "ISO-8859-1");
        EXPECT_EQ(copy.view(), bytes);

        // The target starts with another name and text, so anything left over from it would show.
        NamedText assigned(IANANamedTextEncoding("UTF-8"), "old");
        assigned = original;
        EXPECT_EQ(assigned.Encoding().Name(), "ISO-8859-1");
        EXPECT_EQ(assigned.view(), bytes);

        const char* block = original.begin();
        NamedText moved(IANANamedTextEncoding("UTF-8"), "old");
        moved = std::move(original);
        EXPECT_EQ(moved.Encoding().Name(), "ISO-8859-1");
        EXPECT_EQ(moved.view(), bytes);
        // Only a heap block can keep its address; inline units live inside the object and have to
        // be copied.
        if (length > 64) {
            EXPECT_EQ(moved.begin(), block);
        }
        EXPECT_TRUE(original.IsEmpty());
    }

    NamedText text;
    text.ResetForLength(IANANamedTextEncoding("Shift_JIS"), 70, 0);
    EXPECT_EQ(text.Encoding().Name(), "Shift_JIS");
    EXPECT_EQ(text.Capacity(), 70u);

    // A named text is never built from units alone, which would leave it without a name.
    static_assert(!std::is_constructible_v<NamedText, std::string_view>);
    static_assert(!std::is_constructible_v<NamedText, const char*, const char*>);
    // The plain text can be built from units alone because its encoding is part of its type.
    static_assert(std::is_constructible_v<AutoUString<UTF8>, std::string_view>);
}
