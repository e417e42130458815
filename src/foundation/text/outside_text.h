#pragma once
// A text that came from outside (a line of a list file, a URL read from a file, a
// server's answer) as a message quotes it: whole when it is short, else its first bytes,
// cut back to the start of a UTF-8 character, then "... ({n} bytes)" with the length of
// the whole text. One hostile line thus cannot fill the console and every log. Pure;
// any thread.

#include <cstddef>
#include <string>
#include <string_view>

// Enough to recognise a line, a URL or a server's reason.
inline constexpr std::size_t kQuotedTextBytes = 256;

[[nodiscard]] std::string QuoteOutsideText(std::string_view text,
                                           std::size_t limit = kQuotedTextBytes);
