#include "history/filters/mendule_filter.h"

#include <algorithm>
#include <limits>

#include "foundation/text/text_operations.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
// The most days whose seconds a 64-bit count holds; far beyond either end of the calendar.
constexpr std::int64_t kDayLimit = std::numeric_limits<std::int64_t>::max() / kSecondsPerDay;

}  // namespace

void MenduleFilter::AddPieces(std::vector<std::string>& list, std::string_view text) {
    // The splitter keeps the one piece of a text without a comma even when it is blank.
    for (std::string_view piece :
         SplitText(text, ",", PieceTrimming::Whitespace, EmptyPieces::Drop)) {
        if (!piece.empty()) list.emplace_back(piece);
    }
    active_ = true;
}

void MenduleFilter::SetSources(std::string_view text) { AddPieces(sources_, text); }
void MenduleFilter::SetSourceIds(std::string_view text) { AddPieces(sourceIds_, text); }
void MenduleFilter::SetCveIds(std::string_view text) { AddPieces(cveIds_, text); }
void MenduleFilter::SetCategories(std::string_view text) { AddPieces(categories_, text); }
void MenduleFilter::SetSeverities(std::string_view text) { AddPieces(severities_, text); }
void MenduleFilter::SetProducts(std::string_view text) { AddPieces(products_, text); }

void MenduleFilter::SetDays(std::int64_t days) {
    modifiedSince_ = DateTime::CurrentUTC().PlusSeconds(-std::clamp(days, -kDayLimit, kDayLimit) *
                                                        kSecondsPerDay);
    active_ = true;
}

void MenduleFilter::SetIncludeCorrupt() {
    includeCorrupt_ = true;
    active_ = true;
}

void MenduleFilter::SetIncludeSuperseded() {
    includeSuperseded_ = true;
    active_ = true;
}
