#pragma once
// Cutting a line into white-space separated tokens with double-quote handling, and the
// word-prefix test that statement parsers use with it. Tokens are views into the text,
// which must outlive the cursor. Nothing here throws.

#include <string_view>

// What a token keeps of its quoted parts: their text only, or also the quotes (and \"
// inside them).
enum class TokenQuotes { Strip, Keep };

class TokenCursor {
public:
    TokenCursor() = default;
    explicit TokenCursor(std::string_view text)
        : current_(text.data()), end_(text.data() + text.size()) {}

    // The next token, empty at the end of the text.
    std::string_view NextToken(TokenQuotes quotes);

    // What is left to scan.
    std::string_view Rest() const { return std::string_view(current_, end_ - current_); }

private:
    const char* current_ = nullptr;
    const char* end_ = nullptr;
};

// Sets the cursor to the text and returns its first token.
std::string_view ReadFirstToken(TokenCursor& cursor, std::string_view text, TokenQuotes quotes);

// True when the text is longer than the prefix, begins with it (ASCII case ignored) and
// the byte after it is white space (TAB, LF, CR, SPACE).
bool StartsWithWord(std::string_view prefix, std::string_view text);
