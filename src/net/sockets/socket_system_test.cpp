/*
 * Checks the socket system's queries, the parsing of the address family setting and the
 * recognition of local host names. Each test walks a table of cases and puts the row's text into
 * the trace, so a failure names its row. Expected provider counts come from the live session and
 * the machine name from gethostname, because both depend on the machine running the tests.
 */
#include "net/sockets/socket_system.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>

#include "foundation/system/winsock_session.h"
#include "net/sockets/address_family_preference.h"
#include "net/sockets/local_names.h"

namespace {

TEST(SocketSystem, CountsProvidersByFamilyAndProtocolOnceStarted) {
    StartSockets();
    StartSockets();  // a second start changes nothing
    const WinSockSession& session = GetWinSockSession();
    ASSERT_TRUE(session.IsStarted());
    // Without at least one IPv4 TCP provider, the table could pass with nothing but zeros.
    ASSERT_GT(session.GetIPv4TCPCount(), 0);

    struct Case {
        const char* name;
        int family;
        int protocol;
        int type;
        std::int32_t count;
    };
    // The raw row asks for TCP yet expects the count of the whole family, and the row with
    // protocol -1 shows that negative values mean the same as 0.
    const Case cases[] = {
        {"IPv4 any protocol", AF_INET, 0, SOCK_STREAM, session.GetIPv4Count()},
        {"IPv4 raw type counts all", AF_INET, IPPROTO_TCP, SOCK_RAW, session.GetIPv4Count()},
        {"IPv4 TCP", AF_INET, IPPROTO_TCP, SOCK_STREAM, session.GetIPv4TCPCount()},
        {"IPv4 UDP", AF_INET, IPPROTO_UDP, SOCK_DGRAM, session.GetIPv4UDPCount()},
        {"IPv4 other protocol", AF_INET, IPPROTO_ICMP, SOCK_DGRAM, 0},
        {"IPv6 any protocol", AF_INET6, -1, SOCK_STREAM, session.GetIPv6Count()},
        {"IPv6 TCP", AF_INET6, IPPROTO_TCP, SOCK_STREAM, session.GetIPv6TCPCount()},
        {"other family", AF_UNIX, 0, SOCK_STREAM, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CountProtocols(row.family, row.protocol, row.type), row.count);
        EXPECT_EQ(FamilyHasProvider(row.family, row.protocol, row.type), row.count > 0);
    }
    // IPv6 counts as usable only when IPv4 has providers too: the query is about both stacks
    // together.
    EXPECT_EQ(IsIPv6Usable(), session.GetIPv4Count() > 0 && session.GetIPv6Count() > 0);
}

// Text that matches no setting falls back to IPv4ThenIPv6. That covers the empty text, the unknown
// "OnlyIpv6", and "OnlyIpv4 " with its trailing space, which shows that the input is not trimmed.
TEST(ParseAddressFamilyPreference, ComparesWholeSettingTextsIgnoringCase) {
    struct Case {
        const char* text;
        AddressFamilyPreference preference;
    };
    const Case cases[] = {
        {"Ipv6ThenIpv4", AddressFamilyPreference::IPv6ThenIPv4},
        {"ipv6thenipv4", AddressFamilyPreference::IPv6ThenIPv4},
        {"ONLYIPV4", AddressFamilyPreference::IPv4Only},
        {"OnlyIpv4", AddressFamilyPreference::IPv4Only},
        {"", AddressFamilyPreference::IPv4ThenIPv6},
        {"OnlyIpv6", AddressFamilyPreference::IPv4ThenIPv6},
        {"OnlyIpv4 ", AddressFamilyPreference::IPv4ThenIPv6},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseAddressFamilyPreference(row.text), row.preference);
    }
}

TEST(LocalNames, KnowTheNamesOfThisMachine) {
    char hostName[HOST_NAME_MAX + 1] = {};
    // One byte less than the buffer is offered, so the zero at its end survives even if the name
    // is cut short.
    ASSERT_EQ(::gethostname(hostName, sizeof hostName - 1), 0);
    std::string shouted = hostName;
    // The name is raised to upper case to show that the comparison ignores case. The cast to
    // unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    struct Case {
        std::string host;
        bool localHost;
        bool machineSkip;
        bool machineCompare;
    };
    const Case cases[] = {
        {"..LocalMachine", true, true, true}, {"127.0.0.1", true, false, false},
        {"::1", true, false, false},          {"localhost", false, false, false},
        {shouted, false, false, true},        {"127.0.0.2", false, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.host);
        EXPECT_EQ(IsLocalHostName(row.host), row.localHost);
        EXPECT_EQ(IsLocalMachineName(row.host, ComputerNameCheck::Skip), row.machineSkip);
        EXPECT_EQ(IsLocalMachineName(row.host, ComputerNameCheck::Compare), row.machineCompare);
    }
}

}  // namespace
