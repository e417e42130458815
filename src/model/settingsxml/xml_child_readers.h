#pragma once
// Readers of the values of an element's children, found by exact name. Every child of
// the name is read in document order, so the last one wins; without one the value is
// unchanged, and an optional value becomes empty. The converters' exceptions pass
// through. Pure functions over the tree; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "data/xml/xml_element.h"
#include "foundation/time/date_time.h"

template <typename T, typename Convert>
void ReadChildValue(const XMLElement& element, std::string_view name, T& value, Convert convert) {
    for (const XMLElement& child : element.GetChildren()) {
        if (child.GetName() == name) value = convert(child);
    }
}

template <typename T, typename Convert>
void ReadOptionalChildValue(const XMLElement& element, std::string_view name,
                            std::optional<T>& value, Convert convert) {
    value.reset();
    ReadChildValue(element, name, value, convert);
}

// The element's character data as an xs:duration.
TimeInterval ReadXMLElementDuration(const XMLElement& element);

void ReadChildText(const XMLElement& element, std::string_view name, std::string& text);
void ReadOptionalChildText(const XMLElement& element, std::string_view name,
                           std::optional<std::string>& text);
void ReadChildDuration(const XMLElement& element, std::string_view name, TimeInterval& interval);
void ReadOptionalChildDuration(const XMLElement& element, std::string_view name,
                               std::optional<TimeInterval>& interval);
