/*
 * Turns the name of a gather period into microseconds. Receive gathers lower-cased bytes over any
 * number of calls, and Finish looks the whole text up by binary search in a table kept in seconds.
 */
#include "crypto/masthead/gather_period.h"

#include <algorithm>
#include <cstdint>

#include "foundation/log/requirement.h"
#include "foundation/text/ascii_case.h"

namespace {

struct PeriodWord {
    std::string_view word;
    std::int64_t seconds;
};

// Sorted by word in byte order for the binary search.
constexpr std::array<PeriodWord, 11> kPeriodWords = {{
    {"day", 86400},
    {"eight hours", 28800},
    {"fifteen minutes", 900},
    {"half day", 43200},
    {"half hour", 1800},
    {"hour", 3600},
    {"month", 2592000},
    {"two days", 172800},
    {"two months", 5184000},
    {"two weeks", 1209600},
    {"week", 604800},
}};

// An entry put in the wrong place stops the build; the binary search could otherwise miss words.
static_assert(std::is_sorted(kPeriodWords.begin(), kPeriodWords.end(),
                             [](const PeriodWord& a, const PeriodWord& b) {
                                 return a.word < b.word;
                             }));

}  // namespace

TimeInterval GatherPeriodFromWord(std::string_view word) {
    auto found = std::lower_bound(
        kPeriodWords.begin(), kPeriodWords.end(), word,
        [](const PeriodWord& entry, std::string_view key) { return entry.word < key; });
    // The search gives the first entry not below the word, which may be a different one:
    // "fortnight" lands on "half day", and "weeks" runs off the end.
    if (found == kPeriodWords.end() || found->word != word) return kDefaultGatherPeriod;
    return found->seconds * kMicrosecondsPerSecond;
}

void MastheadPeriodMaker::Receive(const char* begin, const char* end) {
    // The longest word, "fifteen minutes", has 15 bytes, so the 16th is enough to keep a longer
    // value from matching after the cut.
    for (; begin < end && length_ < kCapacity; ++begin) buffer_[length_++] = AsciiToLower(*begin);
}

void MastheadPeriodMaker::Finish() {
    FERRIO_REQUIRE(slot_ != nullptr);
    *slot_ = GatherPeriodFromWord(std::string_view(buffer_.data(), length_));
}
