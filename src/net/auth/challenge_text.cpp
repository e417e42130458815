/*
 * Both functions return views into the caller's text, so a result is valid only as long as that
 * text is.
 */
#include "net/auth/challenge_text.h"

#include "foundation/text/ascii_case.h"

std::string_view CutAtLineEnd(std::string_view text) noexcept {
    // With no line end found, the search result serves as the length and takes in everything.
    return text.substr(0, text.find_first_of("\r\n"));
}

std::string_view StripOneQuotePair(std::string_view text) noexcept {
    if (!text.empty() && text.front() == '"') text.remove_prefix(1);
    // Tested again because a lone quote is already gone by now.
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}
