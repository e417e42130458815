/*
 * Cuts text into tokens at blanks and line ends, moving the cursor past each token it returns.
 * Tokens are views into the text given to the cursor, so they last only as long as that text.
 */
#include "data/token_cursor.h"

namespace {

// Skipped before a token.
bool IsSkipped(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
// Ends an unquoted token: the skipped bytes and backspace.
bool EndsToken(char c) { return IsSkipped(c) || c == '\b'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// An empty token does not prove the end of the text: a quoted empty string gives one too when
// quotes are dropped.
std::string_view TokenCursor::NextToken(bool keepQuotes) {
    while (current_ < end_ && IsSkipped(*current_)) ++current_;
    const char* start = current_;
    bool inQuotes = false;
    while (current_ < end_) {
        char c = *current_;
        if (inQuotes) {
            // A backslash shields a quote only when quotes are kept, and both characters stay in
            // the token.
            if (keepQuotes && c == '\\' && end_ - current_ > 1 && current_[1] == '"') {
                current_ += 2;
                continue;
            }
            ++current_;
            if (c != '"') continue;
            // The cursor has already passed the closing quote, so one byte is taken off.
            if (!keepQuotes) return std::string_view(start, current_ - 1 - start);
            inQuotes = false;
        } else if (c == '"') {
            inQuotes = true;
            ++current_;
            if (!keepQuotes) start = current_;
        } else if (EndsToken(c)) {
            break;
        } else {
            ++current_;
        }
    }
    return std::string_view(start, current_ - start);
}

std::string_view ReadFirstToken(TokenCursor& cursor, std::string_view text, bool keepQuotes) {
    cursor = TokenCursor(text);
    return cursor.NextToken(keepQuotes);
}

bool StartsWithWord(std::string_view prefix, std::string_view text) {
    // A blank has to follow the prefix, so "get" matches "GET x" but neither "GET" nor "GETS x".
    if (text.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(prefix[i]) != AsciiLower(text[i])) return false;
    }
    return IsSkipped(text[prefix.size()]);
}
