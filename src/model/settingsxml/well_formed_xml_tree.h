#pragma once
// The simple parser's tree of a text, or nothing when the text is not well formed in
// the ways that parser can see: an end tag that does not close the innermost open
// element, an element left open at the end, no root or a second root, a character
// reference to no character. Any thread.

#include <optional>
#include <string_view>

#include "data/xml/xml_element.h"

std::optional<XMLElement> ParseWellFormedXMLTree(std::string_view text);
