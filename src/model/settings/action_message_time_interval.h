#pragma once
// The 21 interval choices of action messages, reapplication and retries, identified by
// a key 0 ("1 minute") to 20 ("30 days"); key 14 is "1 day". Each has a display name,
// an exact interval and a relevance text. An out-of-range key is a requirement failure
// (RequirementFailure) for the name and the relevance text, one minute for the interval.
// Constant tables; any thread.

#include <cstdint>
#include <string_view>

#include "data/xml/xml_element.h"
#include "foundation/time/date_time.h"

inline constexpr std::int32_t kActionMessageTimeIntervalCount = 21;

std::string_view GetActionMessageTimeIntervalName(std::int32_t key);
// The interval as a relevance expression over minute, hour and day (" 2 * hour").
std::string_view ActionMessageTimeIntervalText(std::int32_t key);
TimeInterval ActionMessageTimeIntervalToTimeInterval(std::int32_t key);
// The first key whose interval equals the given one exactly; 0 when none does.
std::int32_t ActionMessageTimeIntervalFromTimeInterval(TimeInterval interval);
// The key of the name, compared exactly; 0 when the name is not one of the 21.
std::int32_t ActionMessageTimeIntervalFromName(std::string_view name);
// The element's character data read as an xs:duration and mapped to its key; the
// duration reader's exception for a malformed text.
std::int32_t ReadActionMessageTimeIntervalElement(const XMLElement& element);
