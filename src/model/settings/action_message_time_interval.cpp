/*
 * Converts between the keys, names, intervals and relevance texts of a fixed list of choices. One
 * constant table holds them, and a key is simply a row's index. Lookups by key index the table,
 * lookups by interval scan it, and lookups by name search a sorted copy. The element reader parses
 * a duration and then uses the interval scan.
 */
#include "model/settings/action_message_time_interval.h"

#include <algorithm>
#include <array>

#include "foundation/log/requirement.h"
#include "foundation/time/xml_date_time.h"

namespace {

constexpr const char* kSource = "Shared\\Store\\ActionPreset\\ActionMessageTimeInterval";

// Intervals count microseconds, so a day is 86'400'000'000 and no longer fits 32 bits.
constexpr TimeInterval kMinute = 60'000'000;
constexpr TimeInterval kHour = 60 * kMinute;
constexpr TimeInterval kDay = 24 * kHour;

struct Choice {
    std::string_view name;
    TimeInterval interval;
    std::string_view relevance;
};

// Row order is the key: inserting or moving a row changes the meaning of the keys after it,
// including defaults held elsewhere as plain numbers. The leading space before one-digit
// multipliers is part of the text.
constexpr std::array<Choice, kActionMessageTimeIntervalCount> kChoices = {{
    {"1 minute", kMinute, "minute"},
    {"2 minutes", 2 * kMinute, " 2 * minute"},
    {"3 minutes", 3 * kMinute, " 3 * minute"},
    {"4 minutes", 4 * kMinute, " 4 * minute"},
    {"5 minutes", 5 * kMinute, " 5 * minute"},
    {"10 minutes", 10 * kMinute, "10 * minute"},
    {"15 minutes", 15 * kMinute, "15 * minute"},
    {"30 minutes", 30 * kMinute, "30 * minute"},
    {"1 hour", kHour, "hour"},
    {"2 hours", 2 * kHour, " 2 * hour"},
    {"4 hours", 4 * kHour, " 4 * hour"},
    {"6 hours", 6 * kHour, " 6 * hour"},
    {"8 hours", 8 * kHour, " 8 * hour"},
    {"12 hours", 12 * kHour, "12 * hour"},
    {"1 day", kDay, "day"},
    {"2 days", 2 * kDay, " 2 * day"},
    {"3 days", 3 * kDay, " 3 * day"},
    {"5 days", 5 * kDay, " 5 * day"},
    {"7 days", 7 * kDay, " 7 * day"},
    {"15 days", 15 * kDay, "15 * day"},
    {"30 days", 30 * kDay, "30 * day"},
}};

struct NameKey {
    std::string_view name;
    std::int32_t key;
};

// The names sorted by their bytes, for the binary search of the name lookup.
std::array<NameKey, kActionMessageTimeIntervalCount> MakeSortedNames() {
    std::array<NameKey, kActionMessageTimeIntervalCount> names;
    for (std::int32_t key = 0; key < kActionMessageTimeIntervalCount; ++key) {
        names[static_cast<std::size_t>(key)] = {kChoices[static_cast<std::size_t>(key)].name, key};
    }
    std::sort(names.begin(), names.end(),
              [](const NameKey& a, const NameKey& b) { return a.name < b.name; });
    return names;
}

bool IsKey(std::int32_t key) { return key >= 0 && key < kActionMessageTimeIntervalCount; }

const Choice& CheckedChoice(std::int32_t key) {
    // This relies on FailRequirement not returning; otherwise the next line would index the table
    // with the bad key.
    if (!IsKey(key)) FailRequirement(kSource, __LINE__, "false");
    return kChoices[static_cast<std::size_t>(key)];
}

}  // namespace

std::string_view GetActionMessageTimeIntervalName(std::int32_t key) {
    return CheckedChoice(key).name;
}

std::string_view ActionMessageTimeIntervalText(std::int32_t key) {
    return CheckedChoice(key).relevance;
}

TimeInterval ActionMessageTimeIntervalToTimeInterval(std::int32_t key) {
    return IsKey(key) ? kChoices[static_cast<std::size_t>(key)].interval : kMinute;
}

std::int32_t ActionMessageTimeIntervalFromTimeInterval(TimeInterval interval) {
    for (std::int32_t key = 0; key < kActionMessageTimeIntervalCount; ++key) {
        if (kChoices[static_cast<std::size_t>(key)].interval == interval) return key;
    }
    // This 0 is also the key of "1 minute", so a caller can't tell a match from a miss.
    return 0;
}

std::int32_t ActionMessageTimeIntervalFromName(std::string_view name) {
    // Sorted once, on the first call; the language makes that initialisation thread-safe.
    static const std::array<NameKey, kActionMessageTimeIntervalCount> sorted = MakeSortedNames();
    auto found =
        std::lower_bound(sorted.begin(), sorted.end(), name,
                         [](const NameKey& entry, std::string_view n) { return entry.name < n; });
    // The search gives the first entry not less than the name, which may be the end or another
    // name. "1 days" lands on "1 hour", fails the equality test and gives 0.
    return found != sorted.end() && found->name == name ? found->key : 0;
}

std::int32_t ReadActionMessageTimeIntervalElement(const XMLElement& element) {
    // Different spellings of one length share a key: PT24H and P1D both give 14.
    return ActionMessageTimeIntervalFromTimeInterval(ParseXMLDuration(element.GetText()));
}
