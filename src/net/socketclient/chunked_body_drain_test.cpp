/*
 * Feeds bodies to ChunkedBodyDrain and checks whether it finds the end and what it refuses.
 * Complete and cut bodies are run with several slice sizes, since the answer must not depend on
 * where the input is divided. Unreadable sizes go in as one slice and must each throw their own
 * exception type.
 */
#include "net/socketclient/chunked_body_drain.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/text/numerals.h"
#include "testing/chunked_feed.h"

namespace {

// Feeds slices until the drain reports the end; answers whether it did.
bool Drain(ChunkedBodyDrain& drain, const std::string& body, std::size_t slice) {
    for (std::size_t at = 0; at < body.size(); at += slice) {
        // The last slice may be shorter, which keeps the end pointer within the body.
        const std::size_t count = std::min(slice, body.size() - at);
        if (drain.Feed(body.data() + at, body.data() + at + count)) return true;
    }
    return false;
}

TEST(ChunkedBodyDrainTest, EndsAtTheLastChunk) {
    struct Case {
        const char* name;
        std::string body;
        bool done;
    };
    // 1A is 26, the length of the x run. In the cut row 10 means 16, so 20 bytes are to be skipped
    // and only 7 follow the size.
    const Case cases[] = {
        {"two chunks", "5\r\nhello\r\n1A\r\n" + std::string(26, 'x') + "\r\n0\r\n\r\n", true},
        {"blanks after the size", "3  \t\r\nabc\r\n0\r\n\r\n", true},
        {"leading line ends", "\r\n\r\n0\r\n", true},
        {"cut in the data", "10\r\nshort", false},
    };
    for (const Case& row : cases) {
        // Slices of one byte split the tokens and skips at every point; 4,096 exceeds each body,
        // so it arrives in one call.
        for (std::size_t slice : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(row.name) + ", slice " + std::to_string(slice));
            // A drain that is done stays done, so each run needs a new one.
            ChunkedBodyDrain drain;
            EXPECT_EQ(Drain(drain, row.body, slice), row.done);
            EXPECT_EQ(drain.IsDone(), row.done);
        }
    }
}

TEST(ChunkedBodyDrainTest, RefusesSizesItCannotRead) {
    struct Case {
        const char* name;
        std::string body;
        // EXPECT_THROW needs its exception type at compile time, so each row brings its own check.
        std::function<void(const std::string&)> expectThrow;
    };
    const auto feed = [](const std::string& body) {
        ChunkedBodyDrain drain;
        static_cast<void>(drain.Feed(body.data(), body.data() + body.size()));
    };
    // The 1,025 zeros fail at the last zero, before any parsing; 100000000 is 2^32, one more than
    // 32 bits hold.
    const Case cases[] = {
        {"token beyond 1,024 bytes", std::string(1025, '0') + "\r\n",
         [&](const std::string& body) { EXPECT_THROW(feed(body), ChunkSizeTooLong); }},
        {"no hexadecimal size", "zz\r\n",
         [&](const std::string& body) { EXPECT_THROW(feed(body), NotANumeral); }},
        {"size beyond 32 bits", "100000000\r\n",
         [&](const std::string& body) { EXPECT_THROW(feed(body), NumeralTooLarge); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        row.expectThrow(row.body);
    }
}

}  // namespace
