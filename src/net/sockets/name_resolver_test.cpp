/*
 * Checks which address families a resolver tries, in what order, and which addresses each step
 * yields. The tests that look something up call Next and compare the resulting list as text, while
 * the others read only the family list or the preference settled at construction. What IPv6 gives
 * depends on the machine, so those tests first ask whether it has a provider or is usable, then
 * adapt the expected value or skip.
 */
#include "net/sockets/name_resolver.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <string>
#include <vector>

#include "net/sockets/socket_system.h"

namespace {

// Only this machine's names and loopback literals: nothing here leaves the host.
class NameResolution : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartSockets(); }

    static std::vector<std::string> Texts(const SocketAddressList& list) {
        std::vector<std::string> texts;
        for (const SocketAddress* address = list.First(); address != nullptr;
             address = address->NextInList()) {
            texts.push_back(FormatIPAddressText(address->Address()) + " port " +
                            std::to_string(address->Port()));
        }
        return texts;
    }
};

// Without an IPv6 provider AF_INET6 drops out of the expected families: "IPv6 first" shrinks to
// AF_INET alone and "IPv6 only" to an empty list. Next is not called, so the families must be
// known from construction.
TEST_F(NameResolution, FamiliesFollowThePreferenceAndTheProviders) {
    bool ipv6 = FamilyHasProvider(AF_INET6, 0, SOCK_RAW);
    struct Case {
        const char* name;
        AddressFamilyPreference preference;
        std::vector<int> families;
    };
    const Case cases[] = {
        {"IPv4 first", AddressFamilyPreference::IPv4ThenIPv6,
         ipv6 ? std::vector<int>{AF_INET, AF_INET6} : std::vector<int>{AF_INET}},
        {"IPv6 first", AddressFamilyPreference::IPv6ThenIPv4,
         ipv6 ? std::vector<int>{AF_INET6, AF_INET} : std::vector<int>{AF_INET}},
        {"IPv6 only", AddressFamilyPreference::IPv6Only,
         ipv6 ? std::vector<int>{AF_INET6} : std::vector<int>{}},
        {"IPv4 only", AddressFamilyPreference::IPv4Only, {AF_INET}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        NameResolver resolver("localhost", 80, row.preference, IPv6Wish::Allow, 0, IPPROTO_TCP,
                              SOCK_STREAM);
        EXPECT_EQ(resolver.Families(), row.families);
    }
}

// A named host with AI_PASSIVE and IPv6 allowed overrides the caller's preference: IPv4Only goes
// in, and IPv6Only comes out where IPv6 is usable. Preference() thus reports the choice in effect,
// which can differ from the argument.
TEST_F(NameResolution, PassiveLookUpOfANamedHostWithIPv6IsIPv6Only) {
    NameResolver resolver("localhost", 80, AddressFamilyPreference::IPv4Only, IPv6Wish::Allow,
                          AI_PASSIVE, IPPROTO_TCP, SOCK_STREAM);
    EXPECT_EQ(resolver.Preference(), IsIPv6Usable() ? AddressFamilyPreference::IPv6Only
                                                    : AddressFamilyPreference::IPv4Only);
}

TEST_F(NameResolution, LocalhostByNameAndLiteralGivesTheLoopbackWithThePort) {
    for (const char* host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        // The port 52311 is 0xCC57, whose two bytes differ, so a missing or doubled byte swap
        // would show as another number in the text.
        NameResolver resolver(host, 52311, AddressFamilyPreference::IPv4Only, IPv6Wish::Refuse, 0,
                              IPPROTO_TCP, SOCK_STREAM);
        ASSERT_EQ(resolver.Next(AddressListUse::Fresh), AF_INET);
        std::vector<std::string> texts = Texts(resolver.Addresses());
        ASSERT_FALSE(texts.empty());
        // The number of entries is left open, since a look-up may give the same address more than
        // once; every entry has to match.
        for (const std::string& text : texts) EXPECT_EQ(text, "127.0.0.1 port 52311");
        EXPECT_EQ(resolver.Next(AddressListUse::Fresh), 0);
    }
}

// A literal of the wrong family is not an error: the family that gives nothing is passed over, and
// the end of the families is reported as 0 with an empty list.
TEST_F(NameResolution, AnIPv6OnlyHostWithIPv4OnlyFindsNothing) {
    NameResolver resolver("::1", 80, AddressFamilyPreference::IPv4Only, IPv6Wish::Allow, 0,
                          IPPROTO_TCP, SOCK_STREAM);
    EXPECT_EQ(resolver.Next(AddressListUse::Fresh), 0);
    EXPECT_TRUE(resolver.Addresses().IsEmpty());
}

TEST_F(NameResolution, IPv4LiteralsTakeTheirIPv6FormsInTheIPv6Family) {
    if (!FamilyHasProvider(AF_INET6, 0, SOCK_RAW)) GTEST_SKIP() << "no IPv6 on this machine";
    struct Case {
        const char* host;
        const char* text;
    };
    const Case cases[] = {
        {"127.0.0.1", "::1 port 80"},
        {"0.0.0.0", ":: port 80"},
        {"192.0.2.1", "::ffff:c000:201 port 80"},
        {"::1", "::1 port 80"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.host);
        NameResolver resolver(row.host, 80, AddressFamilyPreference::IPv6Only, IPv6Wish::Allow, 0,
                              IPPROTO_TCP, SOCK_STREAM);
        ASSERT_EQ(resolver.Next(AddressListUse::Fresh), AF_INET6);
        EXPECT_EQ(Texts(resolver.Addresses()), std::vector<std::string>{row.text});
    }
}

TEST_F(NameResolution, EmptyHostIsTheLoopbackOrForPassiveTheUnspecifiedAddress) {
    struct Case {
        const char* name;
        int flags;
        const char* text;
    };
    const Case cases[] = {
        {"active", 0, "127.0.0.1 port 8080"},
        {"passive", AI_PASSIVE, "0.0.0.0 port 8080"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        NameResolver resolver("", 8080, AddressFamilyPreference::IPv4Only, IPv6Wish::Refuse,
                              row.flags, IPPROTO_TCP, SOCK_STREAM);
        ASSERT_EQ(resolver.Next(AddressListUse::Fresh), AF_INET);
        EXPECT_EQ(Texts(resolver.Addresses()), std::vector<std::string>{row.text});
        EXPECT_EQ(resolver.Next(AddressListUse::Fresh), 0) << "an empty host ends the families";
    }
}

// Accumulate on the second call keeps the IPv4 entry in front of the IPv6 one, where Fresh would
// leave only the latter. IPv6Wish::Refuse does not take AF_INET6 out of the families here; the
// preference still brings it in.
TEST_F(NameResolution, AccumulatingKeepsTheAddressesOfEarlierFamilies) {
    if (!FamilyHasProvider(AF_INET6, 0, SOCK_RAW)) GTEST_SKIP() << "no IPv6 on this machine";
    NameResolver resolver("127.0.0.1", 80, AddressFamilyPreference::IPv4ThenIPv6, IPv6Wish::Refuse,
                          0, IPPROTO_TCP, SOCK_STREAM);
    ASSERT_EQ(resolver.Next(AddressListUse::Accumulate), AF_INET);
    ASSERT_EQ(resolver.Next(AddressListUse::Accumulate), AF_INET6);
    EXPECT_EQ(Texts(resolver.Addresses()),
              (std::vector<std::string>{"127.0.0.1 port 80", "::1 port 80"}));
}

}  // namespace
