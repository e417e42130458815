#include "model/descriptions/bounded_regex_search.h"

#include <stdexcept>

SearchOutcome SearchWithinLimits(const boost::regex& expression, std::string_view text,
                                 std::size_t from, boost::cmatch& match) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    try {
        const bool found =
            boost::regex_search(begin + from, end, match, expression, boost::match_default, begin);
        return found ? SearchOutcome::Found : SearchOutcome::NotFound;
    } catch (const std::runtime_error&) {
        // The matcher's only failures: too many states tried, or its memory ran out.
        return SearchOutcome::TooComplex;
    }
}
