/*
 * Reads values from an element's direct children, scanning to the end without an early exit so
 * that a later match overwrites an earlier one.
 */
#include "history/xmlchildren/xml_child_elements.h"

#include "foundation/text/numerals.h"

void ReadIntegerChildElement(const XMLElement& element, std::string_view name,
                             std::uint32_t& output) {
    for (const XMLElement& child : element.GetChildren()) {
        // A bad numeral throws even when a later child of the name is valid.
        if (child.GetName() == name) output = ParseDecimalUInt32(child.GetText());
    }
}

void ReadTextChildElement(const XMLElement& element, std::string_view name, std::string& output) {
    for (const XMLElement& child : element.GetChildren()) {
        if (child.GetName() == name) output = child.GetText();
    }
}
