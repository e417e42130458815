#include "model/settings/xml_int32.h"

#include <boost/lexical_cast/try_lexical_convert.hpp>

#include "foundation/templates/message_template.h"

namespace model_internal {

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    std::int32_t value = 0;
    if (!boost::conversion::try_lexical_convert(text, value)) return std::nullopt;
    return value;
}

std::string InvalidNumberInElement(const XMLElement& element) {
    return std::string(
        FormatText(LiteralFormatText("Invalid number \"{value}\" in element \"{element}\"")
                       .Append(element.GetText())
                       .Append(element.GetName()))
            .view());
}

std::string InvalidNumberInAttribute(const XMLElement& element, std::string_view attribute) {
    return std::string(
        FormatText(
            LiteralFormatText(
                "Invalid number \"{value}\" in attribute \"{attribute}\" of element \"{element}\"")
                .Append(element.GetAttribute(attribute))
                .Append(attribute)
                .Append(element.GetName()))
            .view());
}

}  // namespace model_internal
