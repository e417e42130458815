/*
 * Compiles a pattern once and matches whole subjects against it, keeping the last result for
 * Group. Patterns and subjects are both cut at their first NUL.
 */
#include "data/regex.h"

#include <locale>

namespace {

// The library sees single-byte text in the deployment encoding, up to the first NUL.
std::string ToDeploymentBytes(std::string_view utf8) {
    return std::string(utf8.substr(0, utf8.find('\0')));
}

}  // namespace

URegex::URegex(std::string_view pattern, boost::regex_constants::match_flag_type flags)
    : flags_(flags) {
    // The locale must be set before the pattern, because imbue discards a compiled expression.
    expression_.imbue(std::locale::classic());
    expression_.assign(ToDeploymentBytes(pattern), boost::regex_constants::normal);
}

bool URegex::Matches(std::string_view subject) {
    // The results hold iterators into the subject, so it is kept in a member rather than a
    // temporary.
    subject_ = ToDeploymentBytes(subject);
    return boost::regex_match(subject_, results_, expression_, flags_);
}

std::string URegex::Group(std::size_t index) const {
    if (results_.empty()) throw URegexNotInitializedError();
    if (index >= results_.size() || !results_[index].matched) return std::string();
    return results_[index].str();
}
