/*
 * Checks IPAddress and its text forms, mostly by tables whose rows run under SCOPED_TRACE, so that
 * a failure names its text. Good texts are compared with values built from numbers, which tests
 * the parser independently of the formatter; refused texts go through both error modes. The
 * remaining tests cover loopback, mapping, equality and the reading of socket addresses, partly
 * using the parser to build the expected value.
 */
#include "net/sockets/ip_address.h"

#include <gtest/gtest.h>

#include <string>

#include "net/sockets/socket_error.h"

namespace {

using Groups = std::array<std::uint16_t, 8>;

// Lets a row give its groups as a plain braced list and sets it apart from the four-byte IPv4
// rows.
IPAddress IPv6(Groups groups, std::string_view zone = {}) { return IPAddress(groups, zone); }

struct GoodCase {
    // A view with its own length, because one row begins with NUL and a C string would end there,
    // making it the same as the empty row.
    std::string_view text;
    IPAddress expected;
};

TEST(ParseIPAddress, ReadsEveryAddressForm) {
    const GoodCase cases[] = {
        {"1.2.3.4", IPAddress(1, 2, 3, 4)},
        {"255.255.255.255", IPAddress(255, 255, 255, 255)},
        {"010.0.0.1", IPAddress(10, 0, 0, 1)},
        {"1.2.3.4%7", IPAddress(1, 2, 3, 4)},
        {"", IPAddress(0, 0, 0, 0)},
        {std::string_view("\0junk", 5), IPAddress(0, 0, 0, 0)},
        {"::", IPv6({0, 0, 0, 0, 0, 0, 0, 0})},
        {"::1", IPv6({0, 0, 0, 0, 0, 0, 0, 1})},
        {"1::", IPv6({1, 0, 0, 0, 0, 0, 0, 0})},
        {"2001:db8::1", IPv6({0x2001, 0xdb8, 0, 0, 0, 0, 0, 1})},
        {"2001:DB8:0:0:1:0:0:1", IPv6({0x2001, 0xdb8, 0, 0, 1, 0, 0, 1})},
        {"1:2:3:4:5:6:7:8", IPv6({1, 2, 3, 4, 5, 6, 7, 8})},
        {"1:2:3:4:5:6:7::", IPv6({1, 2, 3, 4, 5, 6, 7, 0})},
        {"::2:3:4:5:6:7:8", IPv6({0, 2, 3, 4, 5, 6, 7, 8})},
        {"fe80::1%12", IPv6({0xfe80, 0, 0, 0, 0, 0, 0, 1}, "12")},
        {"fe80::1%eth0", IPv6({0xfe80, 0, 0, 0, 0, 0, 0, 1}, "eth0")},
        {"::%3", IPv6({0, 0, 0, 0, 0, 0, 0, 0}, "3")},
        {"::ffff:127.0.0.1", IPv6({0, 0, 0, 0, 0, 0xffff, 0x7f00, 1})},
        {"::1.2.3.4", IPv6({0, 0, 0, 0, 0, 0, 0x102, 0x304})},
        {"1:2:3:4:5:6:1.2.3.4", IPv6({1, 2, 3, 4, 5, 6, 0x102, 0x304})},
        {"1::6:1.2.3.4", IPv6({1, 0, 0, 0, 0, 6, 0x102, 0x304})},
    };
    for (const GoodCase& row : cases) {
        SCOPED_TRACE(std::string(row.text));
        IPAddress parsed = ParseIPAddress(row.text, OnParseError::Throw);
        EXPECT_TRUE(parsed.IsValid());
        // The printed text leaves out the zone, so a row that is wrong only in its zone looks
        // right in this text.
        EXPECT_EQ(parsed, row.expected) << FormatIPAddressText(parsed);
    }
}

TEST(ParseIPAddress, RefusesTextsThatAreNoAddress) {
    const char* const cases[] = {
        "1.2.3",
        "1.2.3.4.5",
        "256.1.1.1",
        "1.2.3.4.",
        ".1.2.3.4",
        "1..2.3",
        "1234",
        "localhost",
        "1:2:3:4:5:6:7",
        "1:2:3:4:5:6:7:8:9",
        "1:2:3:4:5:6:7:8::",
        "1::2::3",
        ":::",
        ":1::",
        "1:",
        ":1",
        "10000::1",
        "::g",
        "1.2.3.4::",
        "1.2.3.4:5",
        "::1.2.3",
        "1:2:3:4:5:6:7:1.2.3.4",
        "1.2::3.4",
        "fe80::1%12345678901",
        "%1",
        " 1.2.3.4",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(static_cast<void>(ParseIPAddress(text, OnParseError::Throw)), NotAnIPAddress);
        IPAddress quiet = ParseIPAddress(text, OnParseError::ReturnInvalid);
        EXPECT_FALSE(quiet.IsValid());
        // Equality with a default value shows that nothing read before the refusal, such as the
        // first groups or a zone, is left in the result.
        EXPECT_EQ(quiet, IPAddress());
    }
}

struct TextCase {
    IPAddress address;
    const char* text;
};

TEST(FormatIPAddressText, WritesTheCompressedForm) {
    IPAddress mapped(127, 0, 0, 1);
    ASSERT_TRUE(mapped.MapToIPv6());
    // Two zero runs of equal length in 2001:db8:0:0:1:0:0:1 show that the first one is compressed,
    // and the row starting with 1, 0, 2 that a single zero group is compressed too. The mapped
    // address is written in groups: 127.0 becomes 7f00 and 0.1 becomes 1.
    const TextCase cases[] = {
        {IPAddress(10, 0, 0, 1), "10.0.0.1"},
        {IPAddress(0, 0, 0, 0), "0.0.0.0"},
        {IPv6({0, 0, 0, 0, 0, 0, 0, 1}), "::1"},
        {IPv6({0, 0, 0, 0, 0, 0, 0, 0}), "::"},
        {IPv6({0x2001, 0xdb8, 0, 0, 1, 0, 0, 1}), "2001:db8::1:0:0:1"},
        {IPv6({1, 0, 2, 0, 3, 0, 4, 0}), "1::2:0:3:0:4:0"},
        {IPv6({1, 0, 0, 0, 0, 0, 0, 0}), "1::"},
        {IPv6({0xabcd, 0x0f, 1, 2, 3, 4, 5, 6}), "abcd:f:1:2:3:4:5:6"},
        {IPv6({0xfe80, 0, 0, 0, 0, 0, 0, 1}, "12"), "fe80::1"},
        {mapped, "::ffff:7f00:1"},
    };
    for (const TextCase& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FormatIPAddressText(row.address), row.text);
    }
}

TEST(IPAddress, LoopbackAndAnyAndMapping) {
    IPAddress mappedLoopback = ParseIPAddress("::ffff:127.0.0.1", OnParseError::Throw);
    struct Case {
        const char* text;
        bool loopback;
        bool any;
    };
    const Case cases[] = {
        {"127.0.0.1", true, false},
        {"::1", true, false},
        {"::ffff:127.0.0.1", true, false},
        {"::1%3", false, false},
        {"127.0.0.2", false, false},
        {"0.0.0.0", false, true},
        {"::", false, true},
        {"::ffff:0.0.0.0", false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        IPAddress address = ParseIPAddress(row.text, OnParseError::Throw);
        EXPECT_EQ(address.IsLoopback(), row.loopback);
        EXPECT_EQ(address.IsAny(), row.any);
    }

    IPAddress v4(127, 0, 0, 1);
    EXPECT_TRUE(v4.MapToIPv6());
    EXPECT_EQ(v4, mappedLoopback);
    EXPECT_TRUE(v4.IsIPv4Mapped());
    EXPECT_FALSE(v4.MapToIPv6()) << "an IPv6 value stays as it is";
    IPAddress invalid;
    EXPECT_FALSE(invalid.MapToIPv6());
    // The refusal comes before the prefix is written, so an invalid value keeps its zero bytes.
    EXPECT_EQ(invalid, IPAddress());
}

TEST(IPAddress, EqualityComparesFamilyBytesAndZone) {
    EXPECT_EQ(IPv6({0xfe80, 0, 0, 0, 0, 0, 0, 1}, "1"), IPv6({0xfe80, 0, 0, 0, 0, 0, 0, 1}, "1"));
    EXPECT_NE(IPv6({0xfe80, 0, 0, 0, 0, 0, 0, 1}, "1"), IPv6({0xfe80, 0, 0, 0, 0, 0, 0, 1}, "2"));
    // Both hold the same sixteen bytes, fifteen zeros and a 1; only the family flag tells them
    // apart.
    EXPECT_NE(IPAddress(0, 0, 0, 1), IPv6({0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(IPAddress, FromSockaddrReadsBothFamiliesAndTheScope) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_addr.s_addr = htonl(0x0A000102);
    EXPECT_EQ(IPAddress::FromSockaddr(reinterpret_cast<const sockaddr&>(v4)),
              IPAddress(10, 0, 1, 2));

    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_addr.s6_addr[0] = 0xfe;
    v6.sin6_addr.s6_addr[1] = 0x80;
    v6.sin6_addr.s6_addr[15] = 1;
    // The numeric scope 12 has to arrive as the zone text "12" for the comparison to hold.
    v6.sin6_scope_id = 12;
    EXPECT_EQ(IPAddress::FromSockaddr(reinterpret_cast<const sockaddr&>(v6)),
              ParseIPAddress("fe80::1%12", OnParseError::Throw));

    sockaddr other{};
    other.sa_family = AF_UNIX;
    EXPECT_FALSE(IPAddress::FromSockaddr(other).IsValid());
}

}  // namespace
