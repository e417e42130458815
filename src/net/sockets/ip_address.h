#pragma once
// IPAddress: an IPv4 or IPv6 address value with its validity and, for IPv6, its zone
// (scope) text; ParseIPAddress reads the text forms and FormatIPAddressText writes the
// compressed form of the log's address field. Values are copied freely; everything here
// is stateless and safe on any thread.

#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class IPAddress {
public:
    // The longest zone text kept; a scope id has at most ten decimal digits.
    static constexpr std::size_t kMaxZoneLength = 10;

    // Invalid, all zero.
    IPAddress() = default;
    // IPv4 a.b.c.d, valid.
    IPAddress(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
    // IPv6 from eight 16-bit groups, valid; zone at most kMaxZoneLength characters.
    explicit IPAddress(const std::array<std::uint16_t, 8>& groups, std::string_view zone = {});
    // AF_INET and AF_INET6 addresses (a non-zero scope id becomes the zone text); any other
    // family gives an invalid value. The storage behind address must match its family.
    static IPAddress FromSockaddr(const sockaddr& address);

    bool IsIPv6() const { return isIPv6_; }
    bool IsValid() const { return valid_; }
    // Network order; an IPv4 address occupies the last four bytes.
    const std::array<std::uint8_t, 16>& Bytes() const { return bytes_; }
    std::string_view Zone() const { return zone_; }

    bool IsAny() const;
    // 127.0.0.1, its IPv4-mapped IPv6 form, or ::1 without a zone.
    bool IsLoopback() const;
    // The first ten bytes zero and the next two 0xFF.
    bool IsIPv4Mapped() const;
    // A valid IPv4 address becomes ::ffff:a.b.c.d and the call answers true; any other
    // value stays as it is and the call answers false.
    bool MapToIPv6();

    bool operator==(const IPAddress& other) const = default;

private:
    bool isIPv6_ = false;
    bool valid_ = false;
    std::array<std::uint8_t, 16> bytes_{};
    std::string zone_;
};

enum class OnParseError { ReturnInvalid, Throw };

// Dotted-quad IPv4, IPv6 in its colon forms (with "::" and an embedded dotted IPv4 part)
// and an IPv6 zone after "%". An empty text (or one starting with NUL) is 0.0.0.0. A text
// that is no address, or whose zone is longer than kMaxZoneLength, throws NotAnIPAddress
// (socket_error.h) with Throw and gives an invalid all-zero value otherwise.
IPAddress ParseIPAddress(std::string_view text, OnParseError onError);

// IPv4 dotted; IPv6 as lower-case groups without leading zeros, the first longest run of
// zero groups written "::", without an embedded dotted part and without the zone.
[[nodiscard]] std::string FormatIPAddressText(const IPAddress& address);
