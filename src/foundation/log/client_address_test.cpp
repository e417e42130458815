/*
 * Compares formatted addresses with literal texts: first the default form, then each style,
 * family, separator and scope option, and last the length limit. The IPv6 helper turns groups, as
 * they are read in an address, into the network-order bytes that the formatter takes.
 */
#include "foundation/log/client_address.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "foundation/base/const_data.h"

namespace {

// Each group is stored high byte first, so 0x2001 becomes 0x20 and 0x01. The array has room for
// eight groups at most; if fewer are given, the bytes at the end stay zero.
ClientAddress IPv6(std::initializer_list<unsigned> groups) {
    ClientAddress address;
    address.isIPv6 = true;
    int i = 0;
    for (unsigned group : groups) {
        address.bytes[i++] = static_cast<std::uint8_t>(group >> 8);
        address.bytes[i++] = static_cast<std::uint8_t>(group);
    }
    return address;
}

}  // namespace

TEST(ClientAddressTest, FormatsTheAddressFieldText) {
    ClientAddress ipv4;
    // The leading 0xff bytes must not show in the result, since the text of an IPv4 address comes
    // from the last four bytes alone.
    ipv4.bytes = {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 192, 168, 1, 20};
    ClientAddress scoped = IPv6({0xfe80, 0, 0, 0, 0, 0, 0, 0x1});
    // The default form leaves the zone out, so this address is expected as plain "fe80::1".
    scoped.zone = "eth0";
    struct Case {
        const char* expected;
        ClientAddress address;
    };
    // The zero runs sit at the start, in the middle, at the end and over the whole address,
    // because the separators around "::" are produced differently in each place. "1::2:3:4:5:6:7"
    // compresses a single zero group, and "1:0:2::3:4" passes over a short run for a longer one
    // after it.
    const Case cases[] = {
        {"192.168.1.20", ipv4},
        {"0.0.0.0", ClientAddress{}},
        {"2001:db8::1", IPv6({0x2001, 0xdb8, 0, 0, 0, 0, 0, 1})},
        {"::1", IPv6({0, 0, 0, 0, 0, 0, 0, 1})},
        {"::", IPv6({0, 0, 0, 0, 0, 0, 0, 0})},
        {"1::", IPv6({1, 0, 0, 0, 0, 0, 0, 0})},
        {"1::2:3:4:5:6:7", IPv6({1, 0, 2, 3, 4, 5, 6, 7})},
        {"1::2:0:0:3:4", IPv6({1, 0, 0, 2, 0, 0, 3, 4})},
        {"1:0:2::3:4", IPv6({1, 0, 2, 0, 0, 0, 3, 4})},
        {"abcd:ef01:2345:6789:abcd:ef01:2345:6789",
         IPv6({0xabcd, 0xef01, 0x2345, 0x6789, 0xabcd, 0xef01, 0x2345, 0x6789})},
        {"fe80::1", scoped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatClientAddressText(c.address), c.expected);
    }
}

TEST(ClientAddressTest, WritesEachFormOfTheAuditAddressText) {
    ClientAddress ipv4;
    // Bytes 12 to 15 hold 10.0.0.7. Forced into IPv6 form they become the groups 0a00 and 0007,
    // hence "::a00:7".
    ipv4.bytes[12] = 10;
    ipv4.bytes[15] = 7;
    // The last two groups hold the bytes 192, 168, 1 and 20, so the same address can be expected
    // in dotted and in hexadecimal form.
    ClientAddress mapped = IPv6({0, 0, 0, 0, 0, 0xffff, 0xc0a8, 0x0114});
    ClientAddress scoped = IPv6({0xfe80, 0, 0, 0, 0, 0, 0, 0x1});
    scoped.zone = "eth0";
    struct Case {
        const char* expected;
        ClientAddress address;
        AddressTextForm form;
    };
    const Case cases[] = {
        {"::1", IPv6({0, 0, 0, 0, 0, 0, 0, 1}), {}},
        {"::", IPv6({0, 0, 0, 0, 0, 0, 0, 0}), {}},
        // The first of two equally long runs is compressed.
        {"2001:db8::1:0:0:1", IPv6({0x2001, 0xdb8, 0, 0, 1, 0, 0, 1}), {}},
        {"::ffff:192.168.1.20", mapped, {.style = IPv6TextStyle::CompressedEmbedded}},
        {"0:0:0:0:0:ffff:192.168.1.20", mapped, {.style = IPv6TextStyle::EmbeddedIPv4}},
        {"::0.0.0.0", IPv6({0, 0, 0, 0, 0, 0, 0, 0}), {.style = IPv6TextStyle::CompressedEmbedded}},
        {"1::0.0.0.0",
         IPv6({1, 0, 0, 0, 0, 0, 0, 0}),
         {.style = IPv6TextStyle::CompressedEmbedded}},
        {"0000:0000:0000:0000:0000:ffff:c0a8:0114", mapped, {.style = IPv6TextStyle::FourDigits}},
        // A family flag of 0 keeps the dotted form in every style, unless IPv6 is forced.
        {"10.0.0.7", ipv4, {.style = IPv6TextStyle::FourDigits}},
        {"10-0-0-7", ipv4, {.separator = '-'}},
        {"::a00:7", ipv4, {.family = AddressFamilyText::IPv6}},
        // Another separator neither embeds nor compresses.
        {"0-0-0-0-0-ffff-c0a8-114",
         mapped,
         {.style = IPv6TextStyle::CompressedEmbedded, .separator = '-'}},
        {"fe80::1", scoped, {}},
        {"fe80::1%eth0", scoped, {.scope = ScopeSuffix::With}},
        {"fe80::1/eth0", scoped, {.scope = ScopeSuffix::With, .scopeSeparator = '/'}},
        {"::1", IPv6({0, 0, 0, 0, 0, 0, 0, 1}), {.scope = ScopeSuffix::With}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatClientAddressText(c.address, c.form), c.expected);
    }
}

TEST(ClientAddressTest, TextsOverSixtyBytesAreRefused) {
    // With no zero group and four digits for each, the numbers take 8 * 4 + 7 = 39 bytes.
    ClientAddress address = IPv6({0xabcd, 0xef01, 0x2345, 0x6789, 0xabcd, 0xef01, 0x2345, 0x6789});
    const AddressTextForm form{.style = IPv6TextStyle::FourDigits, .scope = ScopeSuffix::With};
    address.zone = std::string(20, 'z');  // 39 + 1 + 20 bytes
    EXPECT_EQ(FormatClientAddressText(address, form).size(), kMaxAddressTextLength);
    // One more byte makes 61, so the two checks pin the limit from both sides.
    address.zone += 'z';
    EXPECT_THROW(static_cast<void>(FormatClientAddressText(address, form)),
                 ConstDataCapacityExceeded);
}
