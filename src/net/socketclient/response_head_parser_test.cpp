/*
 * Feeds whole responses to the parser in chunks of several sizes and checks that the result does
 * not depend on where the chunks are cut. The table covers the fields and the kinds of line end,
 * and text after the head shows that the parser stops at the right byte. Two more tests fix the
 * form of the stored head text and the exact size at which a head becomes too large.
 */
#include "net/socketclient/response_head_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "net/socketclient/socket_client_errors.h"
#include "testing/chunked_feed.h"

namespace {

// The defaults describe a head in which nothing was recognised, so a row names its values only up
// to the last one that matters.
struct Expected {
    std::uint32_t status = 0;
    bool hasLength = false;
    std::uint64_t length = 0;
    bool chunked = false;
    bool keepAlive = false;
    std::string serverChallenges{};
    std::string proxyChallenges{};
};

// Feeds the text in chunks until the head is complete; returns the bytes taken.
std::size_t FeedInChunks(ResponseHeadParser& parser, const std::string& text, std::size_t chunk) {
    std::size_t taken = 0;
    while (taken < text.size() && !parser.IsComplete()) {
        // The last chunk may be shorter. Feed may also take less than it is offered when the head
        // ends inside a chunk, so the position advances by its return value and not by count.
        const std::size_t count = std::min(chunk, text.size() - taken);
        taken += parser.Feed(text.data() + taken, text.data() + taken + count);
    }
    return taken;
}

TEST(ResponseHeadParserTest, ReadsTheFieldsTheClientActsOn) {
    struct Case {
        const char* name;
        std::string head;
        Expected expected;
    };
    // A length that cannot be used still counts as present, so those rows expect true with 0:
    // "12abc" is not all digits, and 18446744073709551616 is 2^64, one more than 64 bits hold. In
    // the challenge row each value keeps the byte that ended its line, a CR or a bare LF, and
    // loses its leading blanks.
    const Case cases[] = {
        {"plain 200", "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", {200, true, 12}},
        {"names in any case, spaces in the length",
         "http/1.0 206 Partial\r\ncOnTeNt-LeNgTh:  1 0\r\n\r\n",
         {206, true, 10}},
        {"length that is no number is 0",
         "HTTP/1.0 200 OK\r\nContent-Length: 12abc\r\n\r\n",
         {200, true, 0}},
        {"length beyond 64 bits is 0",
         "HTTP/1.0 200 OK\r\nContent-Length: 18446744073709551616\r\n\r\n",
         {200, true, 0}},
        {"no length", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n", {200, false, 0}},
        {"chunked",
         "HTTP/1.1 407 Auth\r\nTransfer-Encoding: Chunked\r\n\r\n",
         {407, false, 0, true}},
        {"proxy keep-alive",
         "HTTP/1.0 407 Auth\r\nProxy-Connection: keep-alive\r\n\r\n",
         {407, false, 0, false, true}},
        {"challenges in order with their line ends",
         "HTTP/1.0 401 No\r\nWWW-Authenticate: Negotiate\r\nwww-authenticate:  Basic "
         "realm=\"a\"\r\nProxy-Authenticate: NTLM\n\r\n",
         {401, false, 0, false, false, "Negotiate\rBasic realm=\"a\"\r", "NTLM\n"}},
        {"bare LF line ends", "HTTP/1.0 204 None\nContent-Length: 0\n\n", {204, true, 0}},
        {"bare CR line ends", "HTTP/1.0 204 None\rContent-Length: 0\r\r", {204, true, 0}},
        {"no status line", "ICY 200 OK\r\n\r\n", {0, false, 0}},
        {"status without a number", "HTTP/1.0 OK\r\n\r\n", {0, false, 0}},
    };
    for (const Case& row : cases) {
        // Small chunks put a boundary inside a CR LF pair or a field name, where state has to
        // survive from one Feed to the next.
        for (std::size_t chunk : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunk));
            ResponseHeadParser parser;
            // The extra text stands for a body that arrives in the same read as the head.
            const std::string text = row.head + "BODY";
            const std::size_t taken = FeedInChunks(parser, text, chunk);
            ASSERT_TRUE(parser.IsComplete());
            // Gives 1 after CR LF line ends. After bare LF ends nothing is awaited, and after bare
            // CR ends the next byte is the B of the body, so both give 0.
            const std::size_t lineFeed =
                parser.FinalLineFeedLength(text.data() + taken, text.data() + text.size());
            EXPECT_EQ(text.substr(taken + lineFeed), "BODY");
            EXPECT_EQ(parser.StatusCode(), row.expected.status);
            EXPECT_EQ(parser.HasContentLength(), row.expected.hasLength);
            EXPECT_EQ(parser.ContentLength(), row.expected.length);
            EXPECT_EQ(parser.IsChunked(), row.expected.chunked);
            EXPECT_EQ(parser.KeepsProxyConnection(), row.expected.keepAlive);
            EXPECT_EQ(parser.ServerChallenges(), row.expected.serverChallenges);
            EXPECT_EQ(parser.ProxyChallenges(), row.expected.proxyChallenges);
        }
    }
}

TEST(ResponseHeadParserTest, HandsOverTheHeadLowerCasedWithOneLineEndPerLine) {
    ResponseHeadParser parser;
    const std::string text = "HTTP/1.1 206 Partial\r\nContent-Range: Bytes 0-9/10\r\n\r\n";
    // One byte less than the text: the second CR in a row completes the head, and its LF is left
    // for FinalLineFeedLength.
    EXPECT_EQ(parser.Feed(text.data(), text.data() + text.size()), text.size() - 1);
    // The two CRs at the end are the field's own line end and that of the empty line.
    EXPECT_EQ(parser.Head(), "http/1.1 206 partial\rcontent-range: bytes 0-9/10\r\r");
    // The LF after the last CR arrives with the next read.
    const std::string next = "\nbody";
    EXPECT_EQ(parser.FinalLineFeedLength(next.data(), next.data() + next.size()), 1u);
}

TEST(ResponseHeadParserTest, AHeadBeyond64KiBIsAReceiveFailure) {
    struct Case {
        const char* name;
        std::size_t fieldLength;
        bool fails;
    };
    // This line has 17 bytes, of which 16 are stored. With 4 for "X: " and its CR and 1 for the
    // empty line, 65,536 - 21 = 65,515 bytes remain for the value.
    const std::string statusLine = "HTTP/1.0 200 OK\r\n";
    // The head text keeps one line-end byte per line: status line, field line, empty line.
    const std::size_t fitting = ResponseHeadParser::kMaximumHeadSize - (statusLine.size() - 1) -
                                std::string("X: \r").size() - 1;
    // With one byte more the field line still fits and fills the buffer; it is the CR of the empty
    // line that throws. The endless field, 1,048,576 bytes, throws long before its line ends.
    const Case cases[] = {
        {"exactly at the bound", fitting, false},
        {"one byte beyond", fitting + 1, true},
        {"endless field", 1 << 20, true},
    };
    for (const Case& row : cases) {
        // 7 does not divide the bound, so it is passed in the middle of a chunk; 4,096 divides it
        // evenly.
        for (std::size_t chunk : {std::size_t{7}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunk));
            ResponseHeadParser parser;
            const std::string text =
                statusLine + "X: " + std::string(row.fieldLength, 'a') + "\r\n\r\n";
            if (row.fails) {
                EXPECT_THROW(static_cast<void>(FeedInChunks(parser, text, chunk)),
                             Http_err_SOCKET_RECEIVE);
            } else {
                // Again all but the last LF is taken.
                EXPECT_EQ(FeedInChunks(parser, text, chunk), text.size() - 1);
                EXPECT_EQ(parser.Head().size(), ResponseHeadParser::kMaximumHeadSize);
            }
        }
    }
}

}  // namespace
