#pragma once
// The status line of an HTTP response ("HTTP/1.1 404 Not Found", possibly with its CR
// LF). Pure functions; any thread.

#include <cstdint>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

// The line is 4 bytes or shorter, or does not start with "HTTP/" (ignoring case).
class NoHTTPStatusCode : public DebuggableException {};

// Throws NoHTTPStatusCode, NotANumeral (no digits after the version) and NumeralTooLarge.
[[nodiscard]] std::uint32_t ParseHTTPStatusCode(std::string_view statusLine);
// The text after the code up to the first CR or LF; empty for a line that is no status
// line.
[[nodiscard]] std::string_view ParseHTTPReasonPhrase(std::string_view statusLine);
