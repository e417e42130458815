#pragma once
// Making a text match itself literally inside a regular expression.

#include <string>
#include <string_view>

// A copy with a backslash before each of . [ { ( ) \ * + ? | ^ $ (not "]" or "}").
std::string EscapeRegexText(std::string_view text);
