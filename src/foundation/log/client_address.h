#pragma once
// The network address that a categorised log line may carry, and its text in the
// line's address field. A value type.

#include <array>
#include <cstdint>
#include <string>

struct ClientAddress {
    bool isIPv6 = false;
    // Network order; an IPv4 address is held in the last four bytes.
    std::array<std::uint8_t, 16> bytes{};
    // The interface name of a scoped IPv6 address; never written into the text.
    std::string zone;
};

// IPv4 as dotted decimal; IPv6 as eight lower-case hexadecimal groups without leading
// zeros, with the first longest run of zero groups (even a single group) written "::".
std::string FormatClientAddressText(const ClientAddress& address);
