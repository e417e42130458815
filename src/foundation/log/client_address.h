#pragma once
// The network address that a categorised log line may carry, and its text: by default
// the form of the line's address field, on request the other forms of the audit
// vocabulary. A value type; the formatting is stateless.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct ClientAddress {
    bool isIPv6 = false;
    // Network order; an IPv4 address is held in the last four bytes.
    std::array<std::uint8_t, 16> bytes{};
    // The interface name of a scoped IPv6 address; written only when a form asks for it.
    std::string zone;
};

// Whether an address recorded as IPv4 is written as IPv4 or as its 16 bytes in IPv6 form.
enum class AddressFamilyText { AsRecorded, IPv6 };
// IPv6 groups: FourDigits writes every group with four digits, the others drop leading
// zeros; the embedded forms write the last four bytes as a dotted IPv4 part, the
// compressed forms write the first longest run of zero groups (even a single group) as
// "::". Embedding and compression apply only with the ":" separator.
enum class IPv6TextStyle {
    FourDigits = 0,
    EmbeddedIPv4 = 1,
    Compressed = 2,
    CompressedEmbedded = 3
};
enum class ScopeSuffix { Without, With };

struct AddressTextForm {
    AddressFamilyText family = AddressFamilyText::AsRecorded;
    IPv6TextStyle style = IPv6TextStyle::Compressed;
    // Between the numbers; 0 for "." (IPv4) or ":" (IPv6).
    char separator = 0;
    // With a non-empty zone: the scope separator (0 for "%") and the zone after the address.
    ScopeSuffix scope = ScopeSuffix::Without;
    char scopeSeparator = 0;
};

inline constexpr std::size_t kMaxAddressTextLength = 60;

// Lower-case hexadecimal digits, groups in network order. A text longer than
// kMaxAddressTextLength bytes (only a long zone makes one) throws
// ConstDataCapacityExceeded.
std::string FormatClientAddressText(const ClientAddress& address, const AddressTextForm& form = {});
