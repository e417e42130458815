/*
 * Keeps both families in one 16-byte array, so that comparing, mapping and formatting share the
 * same storage. The constructors and FromSockaddr fill it and set the flags; MapToIPv6 only has to
 * write the prefix, because the IPv4 bytes already stand where the mapped form wants them.
 * IsLoopback relies on that mapping and on the memberwise equality.
 */
#include "net/sockets/ip_address.h"

#include <cstring>

#include "foundation/log/client_address.h"

namespace {
constexpr std::array<std::uint8_t, 12> kIPv4MappedPrefix = {0, 0, 0, 0, 0,    0,
                                                            0, 0, 0, 0, 0xFF, 0xFF};
}

IPAddress::IPAddress(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
    : valid_(true) {
    bytes_[12] = a;
    bytes_[13] = b;
    bytes_[14] = c;
    bytes_[15] = d;
}

IPAddress::IPAddress(const std::array<std::uint16_t, 8>& groups, std::string_view zone)
    : isIPv6_(true), valid_(true), zone_(zone.substr(0, kMaxZoneLength)) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The high byte goes first, so group 0x2001 is stored as 0x20, 0x01.
        bytes_[2 * i] = static_cast<std::uint8_t>(groups[i] >> 8);
        bytes_[2 * i + 1] = static_cast<std::uint8_t>(groups[i] & 0xFF);
    }
}

IPAddress IPAddress::FromSockaddr(const sockaddr& address) {
    IPAddress result;
    if (address.sa_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        std::memcpy(result.bytes_.data() + 12, &v4.sin_addr, 4);
        result.valid_ = true;
    } else if (address.sa_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        std::memcpy(result.bytes_.data(), &v6.sin6_addr, 16);
        // A scope of 12 becomes "12", the same zone that parsing "fe80::1%12" gives, so the two
        // values compare equal.
        if (v6.sin6_scope_id != 0) result.zone_ = std::to_string(v6.sin6_scope_id);
        result.isIPv6_ = true;
        result.valid_ = true;
    }
    return result;
}

bool IPAddress::IsAny() const {
    // For IPv4 only the last four bytes belong to the address.
    for (std::size_t i = isIPv6_ ? 0 : 12; i < 16; ++i) {
        if (bytes_[i] != 0) return false;
    }
    return true;
}

bool IPAddress::IsIPv4Mapped() const {
    // The family need not be checked: an IPv4 value has zeros in bytes 10 and 11, where the prefix
    // has 0xFF.
    return std::memcmp(bytes_.data(), kIPv4MappedPrefix.data(), kIPv4MappedPrefix.size()) == 0;
}

bool IPAddress::IsLoopback() const {
    static const IPAddress kIPv4Loopback(127, 0, 0, 1);
    static const IPAddress kIPv6Loopback({0, 0, 0, 0, 0, 0, 0, 1});
    // Equality includes the zone, so ::1 with a zone does not match.
    if (*this == kIPv4Loopback || *this == kIPv6Loopback) return true;
    IPAddress mapped = kIPv4Loopback;
    static_cast<void>(mapped.MapToIPv6());
    return *this == mapped;
}

bool IPAddress::MapToIPv6() {
    if (!valid_ || isIPv6_) return false;
    std::memcpy(bytes_.data(), kIPv4MappedPrefix.data(), kIPv4MappedPrefix.size());
    isIPv6_ = true;
    zone_.clear();
    return true;
}

std::string FormatIPAddressText(const IPAddress& address) {
    return FormatClientAddressText(ClientAddress{
        .isIPv6 = address.IsIPv6(), .bytes = address.Bytes(), .zone = std::string(address.Zone())});
}
