#pragma once
// The field-definition text: a content object's fields as one UTF-8 XML document, a root
// "Object" with one "Fields" element per field holding "Name", "Number" and "Contents".
// The reader goes by position only: any root name, any field element names, the first
// three child elements of each. Pure functions; any thread.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "model/content/object_field.h"

// A field-definition text that cannot be read whole.
class InvalidFieldDefinitionXML : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

// Texts are written escaped, never as CDATA; CR and LF as "&#xd;" and "&#xa;".
[[nodiscard]] std::string WriteFieldsXML(const std::vector<ObjectField>& fields);

// Throws InvalidFieldDefinitionXML, with the parser's message where it found the fault,
// for a text that is not well formed, has no root element, nests deeper than any field
// list does, or has a field with fewer than three child elements; NotANumeral or
// NumeralTooLarge for a number that is not a decimal 32-bit numeral.
[[nodiscard]] std::vector<ObjectField> ReadFieldsXML(std::string_view text);
