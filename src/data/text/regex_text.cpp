/*
 * Escapes in one pass, putting a backslash before each special byte and copying the other bytes as
 * they are.
 */
#include "data/text/regex_text.h"

std::string EscapeRegexText(std::string_view text) {
    static constexpr std::string_view kSpecial = ".[{()\\*+?|^$";
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) escaped.push_back('\\');
        escaped.push_back(c);
    }
    return escaped;
}
