/*
 * Binds the header's child-reading templates to two conversions, element text and duration, so
 * that callers need not name a converter.
 */
#include "model/settingsxml/xml_child_readers.h"

#include "foundation/time/xml_date_time.h"

TimeInterval ReadXMLElementDuration(const XMLElement& element) {
    return ParseXMLDuration(element.GetText());
}

void ReadChildText(const XMLElement& element, std::string_view name, std::string& text) {
    ReadChildValue(element, name, text, ReadXMLElementText);
}

void ReadOptionalChildText(const XMLElement& element, std::string_view name,
                           std::optional<std::string>& text) {
    // The old value is cleared before any child is read, so it does not survive a conversion that
    // throws.
    ReadOptionalChildValue(element, name, text, ReadXMLElementText);
}

void ReadChildDuration(const XMLElement& element, std::string_view name, TimeInterval& interval) {
    // If a later child of the name throws, the interval keeps what an earlier one gave.
    ReadChildValue(element, name, interval, ReadXMLElementDuration);
}

void ReadOptionalChildDuration(const XMLElement& element, std::string_view name,
                               std::optional<TimeInterval>& interval) {
    ReadOptionalChildValue(element, name, interval, ReadXMLElementDuration);
}
