/*
 * Tests two texts in turn; even "Ipv4ThenIpv6" gets its value only by matching neither, as does an
 * empty text.
 */
#include "net/sockets/address_family_preference.h"

#include "foundation/text/ascii_case.h"

AddressFamilyPreference ParseAddressFamilyPreference(std::string_view text) {
    if (EqualIgnoringCase(text, "Ipv6ThenIpv4")) return AddressFamilyPreference::IPv6ThenIPv4;
    if (EqualIgnoringCase(text, "OnlyIpv4")) return AddressFamilyPreference::IPv4Only;
    return AddressFamilyPreference::IPv4ThenIPv6;
}
