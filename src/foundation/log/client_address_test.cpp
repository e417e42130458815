#include "foundation/log/client_address.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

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
    ipv4.bytes = {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 192, 168, 1, 20};
    ClientAddress scoped = IPv6({0xfe80, 0, 0, 0, 0, 0, 0, 0x1});
    scoped.zone = "eth0";
    struct Case {
        const char* expected;
        ClientAddress address;
    };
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
