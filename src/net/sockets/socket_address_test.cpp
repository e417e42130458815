/*
 * Checks the sockaddr contents built from IP addresses and getaddrinfo entries, and how a list
 * stores them. Results are read back both through the accessors and from the raw structure, so
 * that family, length, byte order and scope are covered. The mapping test follows whether IPv6 is
 * usable on the machine, and the entries for the list are made by hand, without a look-up.
 */
#include "net/sockets/socket_address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "net/sockets/socket_system.h"

namespace {

class SocketAddresses : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartSockets(); }
};

TEST_F(SocketAddresses, IPv4KeepsItsFormOrBecomesMappedWhenIPv6IsUsable) {
    IPAddress v4(192, 0, 2, 7);
    SocketAddress kept = SocketAddress::FromIPAddress(v4, 52311, IPv4Mapping::Keep);
    EXPECT_EQ(kept.Family(), AF_INET);
    EXPECT_EQ(kept.Length(), sizeof(sockaddr_in));
    EXPECT_EQ(kept.Port(), 52311);
    EXPECT_EQ(kept.Address(), v4);
    EXPECT_TRUE(kept.IsFromNumericHost());
    EXPECT_FALSE(kept.IsIPv4Mapped());

    SocketAddress mapped = SocketAddress::FromIPAddress(v4, 80, IPv4Mapping::MapToIPv6);
    // Without usable IPv6 the request to map is ignored and the address stays AF_INET, so the
    // remaining checks do not apply.
    if (!IsIPv6Usable()) {
        EXPECT_EQ(mapped.Family(), AF_INET);
        return;
    }
    IPAddress expected = v4;
    ASSERT_TRUE(expected.MapToIPv6());
    EXPECT_EQ(mapped.Family(), AF_INET6);
    EXPECT_EQ(mapped.Length(), sizeof(sockaddr_in6));
    EXPECT_EQ(mapped.Address(), expected);
    ASSERT_TRUE(mapped.IsIPv4Mapped());
    EXPECT_EQ(mapped.MappedIPv4().sin_family, AF_INET);
    EXPECT_EQ(ntohs(mapped.MappedIPv4().sin_port), 80);
    EXPECT_EQ(ntohl(mapped.MappedIPv4().sin_addr.s_addr), 0xC0000207u);
}

// The numeric zone "12" becomes the scope id directly, and reading the address back gives an equal
// IPAddress, zone included.
TEST_F(SocketAddresses, IPv6CarriesPortAndNumericZoneAsScope) {
    IPAddress linkLocal = ParseIPAddress("fe80::1%12", OnParseError::Throw);
    SocketAddress address = SocketAddress::FromIPAddress(linkLocal, 443, IPv4Mapping::Keep);
    ASSERT_EQ(address.Family(), AF_INET6);
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address.Sockaddr());
    EXPECT_EQ(v6->sin6_scope_id, 12u);
    EXPECT_EQ(v6->sin6_flowinfo, 0u);
    EXPECT_EQ(address.Port(), 443);
    EXPECT_EQ(address.Address(), linkLocal);

    // A name that matches no interface gives scope 0 and not an exception; the address itself is
    // still built.
    SocketAddress unknownInterface = SocketAddress::FromIPAddress(
        ParseIPAddress("fe80::1%nosuchif0", OnParseError::Throw), 443, IPv4Mapping::Keep);
    EXPECT_EQ(reinterpret_cast<const sockaddr_in6*>(unknownInterface.Sockaddr())->sin6_scope_id,
              0u);
}

// Five additions are tried and two succeed, so the final count of 2 also shows that a refused one
// leaves nothing behind.
TEST_F(SocketAddresses, ListKeepsOrderAndRefusesWhatIsNoAddress) {
    SocketAddressList list;
    EXPECT_FALSE(list.AddIPAddress(IPAddress(), 80, IPv4Mapping::Keep));
    EXPECT_TRUE(list.AddIPAddress(IPAddress(10, 0, 0, 1), 80, IPv4Mapping::Keep));

    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_addr.s6_addr[15] = 1;
    addrinfo v6Entry{};
    v6Entry.ai_family = AF_INET6;
    v6Entry.ai_flags = AI_NUMERICHOST;
    v6Entry.ai_addr = reinterpret_cast<sockaddr*>(&v6);
    v6Entry.ai_addrlen = sizeof v6;
    // The sockaddr holds port 0, so the 8080 found later can only come from the argument.
    EXPECT_TRUE(list.AddAddrInfo(v6Entry, 8080, IPv4Mapping::Keep));

    // Same address and family, but with the length of an IPv4 sockaddr, 16 bytes, which is too
    // short for the 28 of a sockaddr_in6.
    addrinfo shortEntry = v6Entry;
    shortEntry.ai_addrlen = sizeof(sockaddr_in);
    EXPECT_FALSE(list.AddAddrInfo(shortEntry, 8080, IPv4Mapping::Keep));
    sockaddr unixAddress{};
    unixAddress.sa_family = AF_UNIX;
    addrinfo unixEntry{};
    unixEntry.ai_family = AF_UNIX;
    unixEntry.ai_addr = &unixAddress;
    unixEntry.ai_addrlen = sizeof unixAddress;
    EXPECT_FALSE(list.AddAddrInfo(unixEntry, 8080, IPv4Mapping::Keep));

    ASSERT_EQ(list.Count(), 2u);
    const SocketAddress* first = list.First();
    EXPECT_EQ(first->Address(), IPAddress(10, 0, 0, 1));
    const SocketAddress* second = first->NextInList();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FormatIPAddressText(second->Address()), "::1");
    EXPECT_EQ(second->Port(), 8080);
    EXPECT_TRUE(second->IsFromNumericHost());
    EXPECT_EQ(second->NextInList(), nullptr);

    // The copy is taken from the last element, whose next is null anyway; the value has to match
    // the original.
    SocketAddress copy = *second;
    EXPECT_EQ(copy.NextInList(), nullptr) << "a copy stands outside the list";
    EXPECT_EQ(copy.Address(), second->Address());
}

}  // namespace
