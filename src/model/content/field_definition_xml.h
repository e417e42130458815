#pragma once
// The field-definition text: a content object's fields as one UTF-8 XML document, a root
// "Object" with one "Fields" element per field holding "Name", "Number" and "Contents".
// The reader goes by position only: any root name, any field element names, the first
// three child elements of each. Pure functions; any thread.

#include <string>
#include <string_view>
#include <vector>

#include "model/content/object_field.h"

// Texts are written escaped, never as CDATA; CR and LF as "&#xd;" and "&#xa;".
[[nodiscard]] std::string WriteFieldsXML(const std::vector<ObjectField>& fields);

// Throws rapidxml::parse_error for a text that is not well formed, has no root element,
// nests deeper than any field list does, or has a field with fewer than three child
// elements (where() is null: the parsed copy is gone); NotANumeral or NumeralTooLarge
// for a number that is not a decimal 32-bit numeral.
[[nodiscard]] std::vector<ObjectField> ReadFieldsXML(std::string_view text);
