/*
 * Runs both status line parsers over a table of good lines and a table of bad ones. A bad line
 * names its exception through a pointer to an instance of ExpectCodeThrows, so one loop can serve
 * three exception types.
 */
#include "net/http/http_status_line.h"

#include <gtest/gtest.h>

#include "foundation/text/numerals.h"

namespace {

TEST(HTTPStatusLineTest, GoodLinesGiveCodeAndReason) {
    struct Case {
        std::string_view line;
        std::uint32_t code;
        std::string_view reason;
    };
    const Case cases[] = {
        {"HTTP/1.1 404 Not Found\r\n", 404, "Not Found"},
        {"http/1.0 200 OK", 200, "OK"},
        {"HTTP/1.1 200", 200, ""},
        {"HTTP/1.1 200\r\n", 200, ""},
        {"HTTP/1.1   301 \t Moved Permanently\r\n", 301, "Moved Permanently"},
        {"HTTP/2 204 No Content\n", 204, "No Content"},
        {"HTTP/1.1 4294967295 Max", 4294967295u, "Max"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseHTTPStatusCode(c.line), c.code);
        EXPECT_EQ(ParseHTTPReasonPhrase(c.line), c.reason);
    }
}

template <typename Exception>
void ExpectCodeThrows(std::string_view line) {
    // The cast drops the [[nodiscard]] result without a warning.
    EXPECT_THROW(static_cast<void>(ParseHTTPStatusCode(line)), Exception);
}

TEST(HTTPStatusLineTest, BadLinesRaiseTheirExceptionAndHaveNoReason) {
    struct Case {
        std::string_view line;
        void (*expectThrow)(std::string_view);
        std::string_view reason;
    };
    // The last two lines pass the prefix check, so they have a reason although their code is bad:
    // "OK" follows no digits at all, and "Big" follows a number one above the 32-bit range.
    const Case cases[] = {
        {"ICY 200 OK", ExpectCodeThrows<NoHTTPStatusCode>, ""},
        {"HTTP", ExpectCodeThrows<NoHTTPStatusCode>, ""},
        {"", ExpectCodeThrows<NoHTTPStatusCode>, ""},
        {"HTTQ/1.1 200 OK", ExpectCodeThrows<NoHTTPStatusCode>, ""},
        {"HTTP/1.1 OK", ExpectCodeThrows<NotANumeral>, "OK"},
        {"HTTP/1.1 4294967296 Big", ExpectCodeThrows<NumeralTooLarge>, "Big"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        c.expectThrow(c.line);
        EXPECT_EQ(ParseHTTPReasonPhrase(c.line), c.reason);
    }
}

}  // namespace
