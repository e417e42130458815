#pragma once
// Signed 32-bit decimals in the older content forms (an action preset's numbers, a
// baseline component's source id), read as Boost's lexical_cast reads them: an optional
// sign, then digits and nothing else, within 32 signed bits. Any other text throws Error,
// the calling reader's own ExceptionPL for malformed content, with a message naming the
// element, and the attribute when the number stood in one. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/xml/xml_element.h"
#include "foundation/base/debuggable_exception.h"

namespace model_internal {

[[nodiscard]] std::optional<std::int32_t> ParseInt32(std::string_view text);
// "Invalid number \"{value}\" in element \"{element}\""
[[nodiscard]] std::string InvalidNumberInElement(const XMLElement& element);
// "Invalid number \"{value}\" in attribute \"{attribute}\" of element \"{element}\""
[[nodiscard]] std::string InvalidNumberInAttribute(const XMLElement& element,
                                                   std::string_view attribute);

}  // namespace model_internal

template <typename Error>
[[nodiscard]] std::int32_t ReadInt32Text(const XMLElement& element) {
    if (const std::optional<std::int32_t> value = model_internal::ParseInt32(element.GetText())) {
        return *value;
    }
    throw Error(UTF8Message{model_internal::InvalidNumberInElement(element)});
}

// NoSuchAttribute without the attribute.
template <typename Error>
[[nodiscard]] std::int32_t ReadInt32Attribute(const XMLElement& element,
                                              std::string_view attribute) {
    if (const std::optional<std::int32_t> value =
            model_internal::ParseInt32(element.GetAttribute(attribute))) {
        return *value;
    }
    throw Error(UTF8Message{model_internal::InvalidNumberInAttribute(element, attribute)});
}
