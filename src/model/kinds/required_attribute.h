#pragma once
// The value of an attribute that a content element must carry. Its absence throws
// MissingRequiredAttribute, a NoSuchAttribute whose message names the attribute and its
// element. Pure; any thread.

#include <string>
#include <string_view>

#include "data/xml/xml_element.h"

// "Missing attribute \"{attribute}\" in element \"{element}\""
class MissingRequiredAttribute : public NoSuchAttribute {
public:
    MissingRequiredAttribute(std::string_view attribute, std::string_view element);

    const char* what() const noexcept override { return message_.c_str(); }
    std::string_view GetMessageText() const noexcept override { return message_; }

private:
    std::string message_;
};

// Valid while the element lives.
[[nodiscard]] std::string_view RequiredAttribute(const XMLElement& element, std::string_view name);
