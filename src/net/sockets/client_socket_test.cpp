/*
 * Runs CreateSocket and ClientSocket against the machine's real socket layer: options are read
 * back with getsockopt, and connections go to a listener in the same process. StartSockets runs
 * once before the first test. A client comes from ClientSocketOptions, gets its socket at the
 * first Connect or EnsureSocket unless creation at construction was asked for, and is then checked
 * through its handle, family and last error. The two tests that rest on IPv6 skip themselves where
 * it is not usable.
 */
#include "net/sockets/client_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/platform/windows_error_codes.h"
#include "net/sockets/socket_system.h"

namespace {

// A listening TCP socket on 127.0.0.1 and a port the system picks.
class LoopbackListener {
public:
    LoopbackListener() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0 here, which makes bind choose a free one; getsockname then writes the
        // chosen port back into the same structure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The chain stops at the first failing call. Nothing ever accepts: the system completes
        // the handshakes itself, and a backlog of 4 is enough for the two clients of the longest
        // test.
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(socket_, 4) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // A constructor cannot hold a fatal ASSERT, so the failure is only recorded and Port()
            // stays 0.
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackListener() { Stop(); }
    // May run twice, by a test and then by the destructor; the reset to -1 keeps the second run
    // from closing a descriptor number that is in use again elsewhere.
    void Stop() {
        if (socket_ >= 0) ::close(socket_);
        socket_ = -1;
    }
    std::uint16_t Port() const { return port_; }

private:
    int socket_ = -1;
    std::uint16_t port_ = 0;
};

class ClientSockets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartSockets(); }
};

TEST_F(ClientSockets, TimeOutIsSetInWholeMillisecondsOrLeftUnset) {
    struct Case {
        const char* name;
        TimeInterval timeout;
        long seconds;
        long microseconds;
    };
    // The input is in microseconds: 1'500'000 reads back as 1 s and 500'000 us, while 2'000'999 is
    // cut to 2000 ms, so 999 us vanish. Zero and negative values set nothing, and the system's
    // default reads back as 0/0.
    const Case cases[] = {
        {"none", 0, 0, 0},
        {"negative", -5, 0, 0},
        {"1.5 s", 1'500'000, 1, 500'000},
        {"below a millisecond is cut", 2'000'999, 2, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        int socket = CreateSocket(AF_INET, row.timeout, SOCK_STREAM, IPPROTO_TCP, DualStack::Off);
        ASSERT_NE(socket, kInvalidSocket);
        for (int option : {SO_SNDTIMEO, SO_RCVTIMEO}) {
            timeval value{};
            socklen_t length = sizeof value;
            ASSERT_EQ(::getsockopt(socket, SOL_SOCKET, option, &value, &length), 0);
            EXPECT_EQ(value.tv_sec, row.seconds);
            EXPECT_EQ(value.tv_usec, row.microseconds);
        }
        ::close(socket);
    }
}

TEST_F(ClientSockets, DualStackSocketIsIPv6AndReachesIPv4) {
    if (!IsIPv6Usable()) GTEST_SKIP() << "no IPv6 on this machine";
    int socket = CreateSocket(AF_INET, 0, SOCK_STREAM, IPPROTO_TCP, DualStack::Wanted);
    ASSERT_NE(socket, kInvalidSocket);
    sockaddr_in6 name{};
    socklen_t length = sizeof name;
    ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&name), &length), 0);
    // AF_INET was asked for, so an IPv6 name shows that the wish for dual stack changed the
    // family.
    EXPECT_EQ(name.sin6_family, AF_INET6);
    int v6Only = 1;
    length = sizeof v6Only;
    ASSERT_EQ(::getsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &v6Only, &length), 0);
    EXPECT_EQ(v6Only, 0);
    ::close(socket);
}

TEST_F(ClientSockets, FamilyWithoutProviderGivesNoSocket) {
    // The platform itself can make an AF_UNIX stream socket, so the refusal comes from
    // CreateSocket's own check of the family.
    EXPECT_EQ(CreateSocket(AF_UNIX, 0, SOCK_STREAM, 0, DualStack::Off), kInvalidSocket);
}

TEST_F(ClientSockets, ConnectsToAListenerOnLoopbackWithEitherStack) {
    LoopbackListener listener;
    for (DualStack dualStack : {DualStack::Off, DualStack::Wanted}) {
        SCOPED_TRACE(dualStack == DualStack::Off ? "IPv4 socket" : "dual-stack socket");
        std::unique_ptr<ClientSocket> client =
            ClientSocketOptions().SetTimeout(2'000'000).SetDualStack(dualStack).Build();
        // Creation defaults to first use: until Connect there is no handle, and the last error
        // starts as WSAENOTSOCK instead of success.
        EXPECT_EQ(client->Handle(), kInvalidSocket);
        EXPECT_EQ(client->LastError(), WSAENOTSOCK);
        EXPECT_FALSE(client->IsConnected());

        // The address stays IPv4 in both rounds, so with IPv6 usable the second round also shows
        // that Connect reaches an IPv4 address through an IPv6 socket.
        SocketAddress address = SocketAddress::FromIPAddress(IPAddress(127, 0, 0, 1),
                                                             listener.Port(), IPv4Mapping::Keep);
        ASSERT_TRUE(client->Connect(address)) << client->LastError();
        EXPECT_TRUE(client->IsConnected());
        EXPECT_NE(client->Handle(), kInvalidSocket);
        EXPECT_EQ(client->LastAddress().Port(), listener.Port());

        client->Close();
        EXPECT_FALSE(client->IsConnected());
        EXPECT_EQ(client->Handle(), kInvalidSocket);
        EXPECT_EQ(client->LastError(), ERROR_SUCCESS);
    }
}

TEST_F(ClientSockets, RefusedConnectKeepsTheCodeAndDropsTheSocket) {
    LoopbackListener listener;
    std::uint16_t port = listener.Port();
    // The port was free a moment ago and now has no listener, so loopback refuses the connection
    // at once and no time-out is involved.
    listener.Stop();
    std::unique_ptr<ClientSocket> client =
        ClientSocketOptions().SetDualStack(DualStack::Off).Build();
    SocketAddress address =
        SocketAddress::FromIPAddress(IPAddress(127, 0, 0, 1), port, IPv4Mapping::Keep);
    EXPECT_FALSE(client->Connect(address));
    EXPECT_EQ(client->LastError(), WSAECONNREFUSED);
    EXPECT_EQ(client->Handle(), kInvalidSocket);
    EXPECT_FALSE(client->IsConnected());
}

TEST_F(ClientSockets, EnsureSocketReplacesASocketOfAnotherFamilyUnlessDualStack) {
    if (!IsIPv6Usable()) GTEST_SKIP() << "no IPv6 on this machine";
    std::unique_ptr<ClientSocket> single =
        ClientSocketOptions()
            .SetDualStack(DualStack::Off)
            .SetCreation(ClientSocketOptions::Creation::AtConstruction)
            .Build();
    ASSERT_NE(single->Handle(), kInvalidSocket);
    EXPECT_EQ(single->Family(), AF_INET);
    // An IPv4-only socket cannot serve IPv6, so this call has to replace it, and Family() follows
    // the new socket.
    ASSERT_TRUE(single->EnsureSocket(AF_INET6));
    EXPECT_EQ(single->Family(), AF_INET6);

    std::unique_ptr<ClientSocket> dual = ClientSocketOptions().Build();
    ASSERT_TRUE(dual->EnsureSocket(AF_INET));
    EXPECT_TRUE(dual->IsDualStackActive());
    // Both later calls must find the existing socket good enough; a changed handle would mean that
    // an open connection could be lost by merely asking for the other family.
    int handle = dual->Handle();
    ASSERT_TRUE(dual->EnsureSocket(AF_INET6));
    ASSERT_TRUE(dual->EnsureSocket(AF_INET));
    EXPECT_EQ(dual->Handle(), handle) << "a dual-stack socket serves both families";
}

}  // namespace
