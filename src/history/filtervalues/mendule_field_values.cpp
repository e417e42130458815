#include "history/filtervalues/mendule_field_values.h"

#include <boost/regex.hpp>

#include "foundation/text/text_operations.h"
#include "model/descriptions/bounded_regex_search.h"

namespace {

// A value ends at a comma, semicolon or vertical bar (with the blanks after it) and, in
// the wide fields, at a run of white space. Compiled once, before the tool's main runs.
const boost::regex kWideSeparation("(.+?)(, *|; *|\\s+|\\| *)", boost::regex::perl);
const boost::regex kProductSeparation("(.+?)(, *|; *|\\| *)", boost::regex::perl);

void AddTrimmed(DistinctTextList& list, std::string_view value) {
    const std::string_view trimmed = TrimWhitespace(value);
    if (!trimmed.empty()) list.Add(trimmed);
}

// A text the matcher finds too costly to split is taken whole from that point on.
void AddSplitValues(DistinctTextList& list, std::string_view text, const boost::regex& pattern) {
    std::size_t from = 0;
    boost::cmatch match;
    while (from < text.size() &&
           SearchWithinLimits(pattern, text, from, match) == SearchOutcome::Found) {
        AddTrimmed(list, std::string_view(match[1].first, match[1].length()));
        from = static_cast<std::size_t>(match[0].second - text.data());
    }
    AddTrimmed(list, text.substr(from));
}

}  // namespace

void MenduleFieldValues::AddCveIds(std::string_view text) {
    AddSplitValues(cveIds_, text, kWideSeparation);
}
void MenduleFieldValues::AddSources(std::string_view text) {
    AddSplitValues(sources_, text, kWideSeparation);
}
void MenduleFieldValues::AddSourceIds(std::string_view text) {
    AddSplitValues(sourceIds_, text, kWideSeparation);
}
void MenduleFieldValues::AddCategories(std::string_view text) {
    AddSplitValues(categories_, text, kWideSeparation);
}
void MenduleFieldValues::AddSeverities(std::string_view text) {
    AddSplitValues(severities_, text, kWideSeparation);
}
void MenduleFieldValues::AddProducts(std::string_view text) {
    AddSplitValues(products_, text, kProductSeparation);
}
void MenduleFieldValues::AddProductFamily(std::string_view text) {
    AddTrimmed(productFamilies_, text);
}
