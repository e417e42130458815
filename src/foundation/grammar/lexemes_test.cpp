/*
 * Checks that the lexemes report the same tokens and offsets however the input is cut into pieces.
 * TestLexer picks a lexeme by the first byte of each token, and every lexeme reports to one
 * Recorder, which turns the calls into lines of text in the order they come. CheckInEveryChunkSize
 * feeds each input once per chunk size and compares the lines with the expected ones. The last
 * test calls the name comparison of the reserved words directly, without a lexer.
 */
#include "foundation/grammar/lexemes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/grammar/lexer.h"
#include "foundation/grammar/reserved_word_lexeme.h"
#include "foundation/text/ascii_case.h"
#include "testing/chunked_feed.h"

namespace {

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;

// The end is exclusive: the "12" in " 12+ab 7" is 1-3.
std::string Span(std::uint32_t start, std::uint32_t end) {
    return std::to_string(start) + "-" + std::to_string(end);
}

// Records every report as one line; text pieces are joined until their end.
class Recorder : public NumeralLexemeAcceptor,
                 public CharacterLexemeAcceptor,
                 public TextLexemeAcceptor,
                 public WordLexemeAcceptor,
                 public TimeNumeralLexemeAcceptor,
                 public FloatingPointNumeralLexemeAcceptor,
                 public EndLexemeAcceptor {
public:
    void AcceptNumeral(std::uint32_t start, std::uint32_t end, std::uint64_t value) override {
        events.push_back("numeral " + Span(start, end) + " " + std::to_string(value));
    }
    void AcceptNumeralOverflow(std::uint32_t start, std::uint32_t end) override {
        events.push_back("overflow " + Span(start, end));
    }
    void AcceptCharacter(std::uint32_t start, std::uint32_t end, char byte) override {
        events.push_back("character " + Span(start, end) + " " + std::string(1, byte));
    }
    // How often this is called depends on the chunk size, so it adds no event of its own;
    // otherwise the expected lists would differ from one size to the next.
    void AcceptText(std::uint32_t, std::uint32_t, const char* begin, const char* end) override {
        text.append(begin, end);
    }
    void AcceptTextEnd(std::uint32_t start, std::uint32_t end) override {
        events.push_back("text " + Span(start, end) + " " + text);
        // Without this the next text token would begin with the bytes of this one.
        text.clear();
    }
    void AcceptWord(std::uint32_t start, std::uint32_t end, const char* begin,
                    const char* finish) override {
        events.push_back("word " + Span(start, end) + " " + std::string(begin, finish));
    }
    void AcceptOverlongWord(std::uint32_t start, std::uint32_t end) override {
        events.push_back("overlong " + Span(start, end));
    }
    void AcceptOneDigitNumeral(std::uint32_t value) override { Digits(1, value); }
    void AcceptTwoDigitNumeral(std::uint32_t value) override { Digits(2, value); }
    void AcceptThreeDigitNumeral(std::uint32_t value) override { Digits(3, value); }
    void AcceptFourDigitNumeral(std::uint32_t value) override { Digits(4, value); }
    void AcceptLongNumeral() override { events.push_back("long numeral"); }
    void AcceptNumber(double value) override {
        // std::to_string prints six decimals, which hides the rounding error of adding up decimal
        // fractions, so the results can be compared as strings.
        events.push_back("number " + std::to_string(value));
    }
    void Start() override { events.push_back("start"); }
    void AcceptEnd(std::uint32_t end) override { events.push_back("end " + std::to_string(end)); }

    std::vector<std::string> events;

private:
    // The digit count is part of the line because the value alone cannot tell "6" from "06".
    void Digits(int count, std::uint32_t value) {
        events.push_back(std::to_string(count) + "-digit " + std::to_string(value));
    }
    std::string text;
};

enum class Digits { kNumeral, kTimeNumeral, kFloatingPoint };

// Digits as chosen; letters as words (through the lower-casing filter when asked);
// '_' and '-' as text; white space ignored; anything else as one character.
class TestLexer : public Lexer {
public:
    // wordBuffer is the part of buffer_ that words may use, so it must not exceed 16. A word can
    // then have at most wordBuffer - 1 bytes.
    TestLexer(Recorder& recorder, Digits digits, std::size_t wordBuffer, bool lowerCase)
        : Lexer(recorder),
          digits_(digits),
          numeral_(recorder),
          timeNumeral_(recorder),
          floatingPoint_(recorder),
          character_(recorder),
          ignored_(GetAsciiWhitespaceSet()),
          text_(textSet_, recorder),
          word_(GetAsciiLetterSet(), buffer_, buffer_ + wordBuffer,
                lowerCase ? &GetCaseLoweringFilter() : nullptr, recorder) {
        // text_ holds a reference to this set, so it sees the bytes added here although it was
        // constructed earlier. The set must be declared before text_ to be alive when the
        // reference is taken and until text_ is gone.
        textSet_.Add({'_', '-'});
    }

protected:
    Lexeme& LexemeFor(char byte) override {
        if (GetAsciiWhitespaceSet().Contains(byte)) return ignored_;
        if (GetAsciiLetterSet().Contains(byte)) return word_;
        // A "." begins a number only in floating-point mode; in the other modes it falls through
        // to the single character.
        if (GetAsciiDigitSet().Contains(byte) ||
            (byte == '.' && digits_ == Digits::kFloatingPoint)) {
            if (digits_ == Digits::kNumeral) return numeral_;
            if (digits_ == Digits::kTimeNumeral) return timeNumeral_;
            return floatingPoint_;
        }
        if (textSet_.Contains(byte)) return text_;
        // Taking whatever is left gives each byte a lexeme that consumes it, as the lexer
        // requires.
        return character_;
    }

private:
    Digits digits_;
    char buffer_[16];
    CharacterClass textSet_;
    NumeralLexeme numeral_;
    TimeNumeralLexeme timeNumeral_;
    FloatingPointNumeralLexeme floatingPoint_;
    CharacterLexeme character_;
    IgnoredTextLexeme ignored_;
    TextLexeme text_;
    WordLexeme word_;
};

struct LexemeCase {
    const char* input;
    std::vector<std::string> events;
};

// Recorder and lexer are new for each run, so no event or half-read token carries over. The trace
// names the input and the chunk size, without which a failure would not show which of the runs it
// came from. The default buffer of 4 takes words of up to 3 letters.
void CheckInEveryChunkSize(const std::vector<LexemeCase>& cases, Digits digits,
                           std::size_t wordBuffer = 4, bool lowerCase = true) {
    for (const LexemeCase& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(std::string(c.input) + " in chunks of " + std::to_string(chunk));
            Recorder recorder;
            TestLexer lexer(recorder, digits, wordBuffer, lowerCase);
            FeedInChunks(lexer, c.input, chunk);
            EXPECT_EQ(recorder.events, c.events);
        }
    }
}

}  // namespace

// White space yields no event but still counts in the offsets, so the numeral in " 12+ab 7" starts
// at 1. "++" gives two events because a character lexeme takes one byte, while "--_" is a single
// text. The two 20-digit numerals are 2^64 - 1, the largest value that fits, and 2^64, the first
// that overflows. An overflowing numeral still consumes all its digits, so the "x" after it starts
// a token of its own.
TEST(LexemesTest, TokensAndOffsetsDoNotDependOnChunkEdges) {
    CheckInEveryChunkSize(
        {
            {"", {"start", "end 0"}},
            {"1234", {"start", "numeral 0-4 1234", "end 4"}},
            {" 12+ab 7",
             {"start", "numeral 1-3 12", "character 3-4 +", "word 4-6 ab", "numeral 7-8 7",
              "end 8"}},
            {"++", {"start", "character 0-1 +", "character 1-2 +", "end 2"}},
            {"a--_b-",
             {"start", "word 0-1 a", "text 1-4 --_", "word 4-5 b", "text 5-6 -", "end 6"}},
            {"18446744073709551615 18446744073709551616",
             {"start", "numeral 0-20 18446744073709551615", "overflow 21-41", "end 41"}},
            {"99999999999999999999x", {"start", "overflow 0-20", "word 20-21 x", "end 21"}},
        },
        Digits::kNumeral);
}

// "june" is ended by a space and "June" by the end of the stream, so the overlong report is
// checked both from Receive and from Finish. "Jun" after it shows that the buffer starts empty
// again.
TEST(LexemesTest, WordsFillingTheBufferAreOverlong) {
    CheckInEveryChunkSize(
        {{"GMT june Jun", {"start", "word 0-3 gmt", "overlong 4-8", "word 9-12 jun", "end 12"}},
         {"June", {"start", "overlong 0-4", "end 4"}}},
        Digits::kNumeral, 4);
    // One more byte of buffer lets "days" through, and "dayss" now fills it. The comma is not a
    // letter, so it ends "DAY" and is reported separately.
    CheckInEveryChunkSize({{"days dayss DAY,",
                            {"start", "word 0-4 days", "overlong 5-10", "word 11-14 day",
                             "character 14-15 ,", "end 15"}}},
                          Digits::kNumeral, 5);
    // Without a filter, a word inside one chunk is reported from the input itself.
    Recorder recorder;
    TestLexer lexer(recorder, Digits::kNumeral, 4, false);
    FeedInChunks(lexer, "Ab", testing_support::kWholeInput);
    // The capital letter survives because no filter lowers it.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "word 0-2 Ab", "end 2"}));
}

// "6" and "06" have the same value and differ only in their count. "00000" is long although its
// value is 0, since leading zeros are counted.
TEST(LexemesTest, TimeNumeralsAreReportedByDigitCount) {
    CheckInEveryChunkSize({{"6 06 123 1994 12345 0",
                            {"start", "1-digit 6", "2-digit 6", "3-digit 123", "4-digit 1994",
                             "long numeral", "1-digit 0", "end 21"}},
                           {"00000", {"start", "long numeral", "end 5"}}},
                          Digits::kTimeNumeral);
}

// A lone "." is the number 0, and the second "." of "1.2.3" ends 1.2 and begins .3. In "0.25:" the
// number is ended by a byte that is not white space, which must still come out as a character.
TEST(LexemesTest, FloatingPointNumerals) {
    CheckInEveryChunkSize({{"1.5 . .5 12 1.2.3",
                            {"start", "number 1.500000", "number 0.000000", "number 0.500000",
                             "number 12.000000", "number 1.200000", "number 0.300000", "end 17"}},
                           {"0.25:", {"start", "number 0.250000", "character 4-5 :", "end 5"}}},
                          Digits::kFloatingPoint);
}

TEST(LexemesTest, CompareNameWithText) {
    auto compare = [](const char* name, std::string_view text) {
        return CompareNameWithText(name, text.data(), text.data() + text.size());
    };
    EXPECT_LT(compare("day", "days"), 0);
    // The "s" is compared with the 0 that stands for the end of the text, so the longer name is
    // greater.
    EXPECT_GT(compare("days", "day"), 0);
    EXPECT_EQ(compare("day", "day"), 0);
    EXPECT_EQ(compare("", ""), 0);
    EXPECT_LT(compare("", "a"), 0);
    EXPECT_GT(compare("b", "a"), 0);
    // 'a' is 97 and the other byte 233; as a signed char that would be -23 and reverse the order.
    EXPECT_LT(compare("a", "\xe9"), 0);  // bytes compare as unsigned
}
