#pragma once
// The order in which name resolution tries the address families, and its setting text
// ("Ipv6ThenIpv4", "OnlyIpv4"). Stateless; any thread.

#include <cstdint>
#include <string_view>

enum class AddressFamilyPreference : std::int32_t {
    IPv4ThenIPv6 = 0,
    IPv6ThenIPv4 = 1,
    IPv6Only = 2,  // chosen internally, never by a setting
    IPv4Only = 3,
};

// Whole texts compared ignoring case; any other text is IPv4ThenIPv6.
[[nodiscard]] AddressFamilyPreference ParseAddressFamilyPreference(std::string_view text);
