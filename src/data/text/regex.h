#pragma once
// URegex: a regular expression compiled once (Perl syntax, classic locale) and matched
// against whole texts. Patterns and subjects are UTF-8; they are converted to the
// deployment encoding (as it was at the first conversion in the process) and cut at
// their first NUL before matching, and groups are converted back. A text the encoding
// cannot hold throws CharacterSetResult; a pattern that does not compile throws
// boost::regex_error unchanged. One thread at a time: the last match lives in the object.

#include <boost/regex.hpp>
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

// Group was asked for before any match was made.
class URegexNotInitializedError : public DebuggableException {};

class URegex {
public:
    explicit URegex(std::string_view pattern,
                    boost::regex_constants::match_flag_type flags = boost::match_default);
    URegex(const URegex&) = delete;
    URegex& operator=(const URegex&) = delete;

    // True when the expression matches the entire subject; keeps the groups.
    bool Matches(std::string_view subject);
    // The text of group `index` of the last match (0: the whole match); empty for an
    // index out of range or a group that took no part. Throws URegexNotInitializedError
    // before the first match.
    std::string Group(std::size_t index) const;

private:
    boost::regex expression_;
    std::string subject_;
    boost::smatch results_;
    boost::regex_constants::match_flag_type flags_;
};
