/*
 * Scans a text from left to right with one pointer that the cursor keeps between calls. NextToken
 * skips leading white space, then runs a two-state loop, inside or outside quotes, and returns a
 * view into the text. The cursor must be set to a text, as ReadFirstToken does, before it yields
 * tokens.
 */
#include "data/text/token_cursor.h"

#include "foundation/base/character_class.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/text_operations.h"

namespace {

// Ends an unquoted token: white space and backspace.
bool EndsToken(char c) { return GetAsciiWhitespaceSet().Contains(c) || c == '\b'; }

}  // namespace

std::string_view TokenCursor::NextToken(TokenQuotes quotes) {
    const bool keepQuotes = quotes == TokenQuotes::Keep;
    current_ = TrimLeadingWhitespace(Rest()).data();
    const char* start = current_;
    bool inQuotes = false;
    while (current_ < end_) {
        char c = *current_;
        if (inQuotes) {
            // The length test keeps the look-ahead inside the text. With Strip a backslash is
            // ordinary, so the quote after it closes the token.
            if (keepQuotes && c == '\\' && end_ - current_ > 1 && current_[1] == '"') {
                current_ += 2;
                continue;
            }
            ++current_;
            if (c != '"') continue;
            // The cursor is already past the closing quote, hence the -1.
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

std::string_view ReadFirstToken(TokenCursor& cursor, std::string_view text, TokenQuotes quotes) {
    cursor = TokenCursor(text);
    return cursor.NextToken(quotes);
}

bool StartsWithWord(std::string_view prefix, std::string_view text) {
    // Guarantees that the byte after the prefix exists before it is read below.
    if (text.size() <= prefix.size()) return false;
    return EqualIgnoringCase(prefix, text.substr(0, prefix.size())) &&
           GetAsciiWhitespaceSet().Contains(text[prefix.size()]);
}
