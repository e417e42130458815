#pragma once
// One regular-expression search that gives up instead of throwing when Boost finds the
// match too costly (its complexity limit, or its matching memory exhausted): callers
// then treat the text as unsplit. Stateless; any thread.

#include <boost/regex.hpp>
#include <cstddef>
#include <string_view>

enum class SearchOutcome { Found, NotFound, TooComplex };

// Searches text from offset `from` on; the groups of a Found match point into text.
[[nodiscard]] SearchOutcome SearchWithinLimits(const boost::regex& expression,
                                               std::string_view text, std::size_t from,
                                               boost::cmatch& match);
