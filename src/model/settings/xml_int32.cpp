/*
 * Does the untemplated work behind the 32-bit number readers: checking the text and building the
 * messages for a bad number. The readers choose the exception type, so a failed parse is reported
 * here as an empty optional.
 */
#include "model/settings/xml_int32.h"

#include <limits>

#include "foundation/templates/message_template.h"
#include "foundation/text/numerals.h"

namespace model_internal {

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    std::int64_t value = 0;
    // The scan fills 64 bits so that 2147483648 is seen as too large instead of wrapping to a
    // negative number. The status is tested first, and the value counts only when it is Ok.
    if (ScanDecimalInt64(text, value) != NumeralStatus::Ok ||
        value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::string InvalidNumberInElement(const XMLElement& element) {
    // Copied into a string because the view refers to a formatted temporary that ends with this
    // statement.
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
