#pragma once
// Cutting a line into white-space separated tokens with double-quote handling, and the
// word-prefix test that statement parsers use with it. Tokens are views into the text,
// which must outlive the cursor. Nothing here throws.

#include <string_view>

class TokenCursor {
public:
    TokenCursor() = default;
    explicit TokenCursor(std::string_view text)
        : current_(text.data()), end_(text.data() + text.size()) {}

    // The next token, empty at the end of the text. Without keepQuotes a quoted part
    // loses its quotes; with it the quotes (and \" inside them) stay in the token.
    std::string_view NextToken(bool keepQuotes);

    // What is left to scan.
    std::string_view Rest() const { return std::string_view(current_, end_ - current_); }

private:
    const char* current_ = nullptr;
    const char* end_ = nullptr;
};

// Sets the cursor to the text and returns its first token.
std::string_view ReadFirstToken(TokenCursor& cursor, std::string_view text, bool keepQuotes);

// True when the text is longer than the prefix, begins with it (ASCII case ignored) and
// the byte after it is white space (TAB, LF, CR, SPACE).
bool StartsWithWord(std::string_view prefix, std::string_view text);
