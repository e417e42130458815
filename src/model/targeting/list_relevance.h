#pragma once
// The list text of id and name targeting, a quote and a bar, each item followed by a
// bar, and a closing quote ("\"|a|b|\""; the empty text for no items), and the relevance
// that tests whether the list contains "|" & expression & "|". A list text above 500
// bytes is split into string literals of 500 bytes joined by "&" after the word "rope".
// Pure.

#include <string>
#include <string_view>

class ListTextBuilder {
public:
    void Add(std::string_view item);
    [[nodiscard]] std::string Take();

private:
    std::string text_;
};

[[nodiscard]] std::string ListRelevance(std::string_view listText, std::string_view expression);
