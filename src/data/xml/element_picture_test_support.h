#pragma once
// Test support for the XML parsers: a compact picture of an element tree,
// name{attr=value,...}[text](children...), which one expected text compares whole.

#include <string>

#include "data/xml/xml_element.h"

namespace xml_testing {

inline std::string Describe(const XMLElement& element) {
    std::string out = element.GetName() + "{";
    for (const auto& [name, value] : element.GetAttributes()) out += name + "=" + value + ",";
    out += "}[" + std::string(element.GetText()) + "](";
    for (const XMLElement& child : element.GetChildren()) out += Describe(child);
    return out + ")";
}

}  // namespace xml_testing
