/*
 * Checks for the attribute before reading it, so that the exception can name both attribute and
 * element.
 */
#include "model/kinds/required_attribute.h"

#include "foundation/templates/message_template.h"

// The formatted text is a temporary, so it is copied into the member that what() later points
// into.
MissingRequiredAttribute::MissingRequiredAttribute(std::string_view attribute,
                                                   std::string_view element)
    : message_(
          FormatText(LiteralFormatText("Missing attribute \"{attribute}\" in element \"{element}\"")
                         .Append(attribute)
                         .Append(element))
              .view()) {}

std::string_view RequiredAttribute(const XMLElement& element, std::string_view name) {
    if (!element.HasAttribute(name)) throw MissingRequiredAttribute(name, element.GetName());
    return element.GetAttribute(name);
}
