#include "data/text/regex.h"

#include <locale>

#include "foundation/charset/character_set_conversion.h"
#include "foundation/charset/process_encodings.h"

namespace {

// Taken at the first conversion in the process and kept for every later one.
const IANANamedTextEncoding& RegexEncoding() {
    static const IANANamedTextEncoding encoding = GetDeploymentEncoding();
    return encoding;
}

// The library sees single-byte text in the deployment encoding, up to the first NUL.
std::string ToDeploymentBytes(std::string_view utf8) {
    NamedText text =
        ConvertUTF8ToNamedEncoding(RegexEncoding(), utf8, InvalidCharacterAction::Stop);
    std::string_view bytes = text.view();
    return std::string(bytes.substr(0, bytes.find('\0')));
}

}  // namespace

URegex::URegex(std::string_view pattern, boost::regex_constants::match_flag_type flags)
    : flags_(flags) {
    expression_.imbue(std::locale::classic());
    expression_.assign(ToDeploymentBytes(pattern), boost::regex_constants::normal);
}

bool URegex::Matches(std::string_view subject) {
    subject_ = ToDeploymentBytes(subject);
    return boost::regex_match(subject_, results_, expression_, flags_);
}

std::string URegex::Group(std::size_t index) const {
    if (results_.empty()) throw URegexNotInitializedError();
    if (index >= results_.size() || !results_[index].matched) return std::string();
    // Back from the encoding the subject was matched in.
    return ConvertNamedEncodingToUTF8(RegexEncoding(), results_[index].str(),
                                      InvalidCharacterAction::Stop);
}
