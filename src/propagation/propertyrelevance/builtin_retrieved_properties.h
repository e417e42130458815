#pragma once
// The built-in retrieved properties by display name ("Computer Name" is 0, "Subscribed
// Sites" 17, ...). Each name is taken through the process-wide text overrides when the
// table is built, at the first lookup; later overrides do not change it. Any thread.

#include <cstdint>
#include <string_view>

inline constexpr std::int32_t kSubscribedSitesPropertyID = 17;

// The ID of the name, compared byte for byte; 0 when no built-in property has it.
[[nodiscard]] std::int32_t BuiltinRetrievedPropertyID(std::string_view displayName);
