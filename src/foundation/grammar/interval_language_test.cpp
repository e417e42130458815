/*
 * Checks reading and writing of intervals in both directions, including the ends of the range and
 * output buffers that are too small. Each text to be read goes through the lexer in several chunk
 * sizes as well as through the public functions, because a number or word cut between two chunks
 * must read as if it were whole. Texts that are written are also read back.
 */
#include "foundation/grammar/interval_language.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "foundation/grammar/grammar_parser.h"
#include "foundation/grammar/interval_parser.h"
#include "testing/chunked_feed.h"

namespace {

constexpr TimeInterval kMax = std::numeric_limits<TimeInterval>::max();
constexpr TimeInterval kMin = std::numeric_limits<TimeInterval>::min();

// Reads the text through the lexer in chunks of the given size.
TimeInterval ParseInChunks(std::string_view text, std::size_t chunk) {
    // Each object refers to the one before it, so they are declared in this order and destroyed in
    // reverse.
    IntervalAutomaton automaton;
    IntervalParser parser(automaton);
    IntervalLexer lexer(parser);
    testing_support::FeedInChunks(lexer, text, chunk);
    return automaton.Result();
}

}  // namespace

TEST(IntervalLanguageTest, ReadsIntervals) {
    struct Case {
        const char* text;
        TimeInterval value;
    };
    // A leading sign covers the whole interval: "- 1 day, 1:0:0" is -(86400 + 3600) seconds.
    // Singular and plural are interchangeable, and minutes may pass 59, so "0:90:00" is 5400
    // seconds. The 15-digit day counts are held to the limits, whereas the last two cases reach
    // them exactly.
    const Case cases[] = {
        {"1 day", 86'400'000'000},
        {"2 DAYS", 172'800'000'000},
        {"1 days", 86'400'000'000},
        {"2 day", 172'800'000'000},
        {"01:00:00", 3'600'000'000},
        {"1:2:3", 3'723'000'000},
        {"1 day, 01:00:00", 90'000'000'000},
        {"- 1 day, 1:0:0", -90'000'000'000},
        {"+1:00:00", 3'600'000'000},
        {".5 day", 43'200'000'000},
        {"1.5 days", 129'600'000'000},
        {"0:90:00", 5'400'000'000},
        {"0:0:0.000001", 1},
        {"-0:0:1.5", -1'500'000},
        {"\t3 Days ,\r\n0:0:1 ", 259'201'000'000},
        {"999999999999999 days", kMax},
        {"-999999999999999 days", kMin},
        {"106751991 days, 04:00:54.775807", kMax},
        {"-106751991 days, 04:00:54.775808", kMin},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(c.text) + " in chunks of " + std::to_string(chunk));
            EXPECT_EQ(ParseInChunks(c.text, chunk), c.value);
        }
        EXPECT_EQ(ParseTimeInterval(c.text), c.value);
        EXPECT_EQ(ParseTimeIntervalHeader(c.text), c.value);
    }
}

TEST(IntervalLanguageTest, RejectsTextOutsideTheLanguage) {
    // A bare number lacks its unit, a clock needs all three parts, days and clock need a comma
    // between them, and a sign may stand only at the front.
    for (const char* text :
         {"1 day 01:00:00", "1:00", "1", "days", "1 day,", "1 dayss", "--1 day", "1 day, -1:00:00",
          "", "abc", "1 hour", "1:00:00:00", "1 day, 1 day", "1;00;00", "+", "1 day +"}) {
        for (std::size_t chunk : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(text) + " in chunks of " + std::to_string(chunk));
            EXPECT_THROW(ParseInChunks(text, chunk), ParsingFailure);
        }
        // The header variant reports the same texts as no value instead of throwing.
        EXPECT_EQ(ParseTimeIntervalHeader(text), std::nullopt);
    }
}

TEST(IntervalLanguageTest, WritesIntervals) {
    struct Case {
        TimeInterval value;
        const char* text;
    };
    // The fraction has no digits, three or six, depending on the microseconds. kMin matters
    // because its magnitude is one more than kMax and does not fit a positive TimeInterval.
    const Case cases[] = {
        {0, "00:00:00"},
        {1, "00:00:00.000001"},
        {1'500, "00:00:00.001500"},
        {1'500'000, "00:00:01.500"},
        {86'400'000'000, "1 day"},
        {90'000'000'000, "1 day, 01:00:00"},
        {172'800'000'000, "2 days"},
        {-3'600'000'000, "-01:00:00"},
        {-86'400'000'000, "-1 day"},
        {-86'400'000'001, "-1 day, 00:00:00.000001"},
        {86'399'999'999, "23:59:59.999999"},
        {kMax, "106751991 days, 04:00:54.775807"},
        {kMin, "-106751991 days, 04:00:54.775808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatTimeIntervalText(c.value).view(), c.text);
        // Reading the text back must restore the exact value, so writing loses nothing, even at
        // both limits.
        EXPECT_EQ(ParseTimeInterval(c.text), c.value);
    }
}

TEST(IntervalLanguageTest, ShortOutputCutsDigitsAndWordsButNotSeparators) {
    char buffer[40];
    struct Case {
        TimeInterval value;
        std::size_t room;
        const char* written;  // nullptr: DataOverflow
    };
    // The room decides which piece meets the end of the buffer. For 90000 seconds, "1 day, 01"
    // fills 9 bytes and the ':' after it throws. For 1.5 seconds, 10 bytes cut the fraction to
    // "5", 9 bytes leave only the point, and 8 bytes have no room for the point itself.
    const Case cases[] = {
        {172'800'000'000, 4, "2 da"},  {90'000'000'000, 9, nullptr}, {-1, 0, nullptr},
        {1'500'000, 10, "00:00:01.5"}, {1'500'000, 9, "00:00:01."},  {1'500'000, 8, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.room));
        ByteRange output(buffer, buffer + c.room);
        if (c.written == nullptr) {
            EXPECT_THROW(FormatTimeInterval(output, c.value), DataOverflow);
        } else {
            FormatTimeInterval(output, c.value);
            // Writing moves output.current forward, so it marks the end of what was written.
            EXPECT_EQ(std::string(buffer, output.current), c.written);
        }
    }
}
