#pragma once
// One client connection of the loopback forward proxy: requests are read until one
// carries the expected Basic credentials (407 answers keep the connection), then a
// CONNECT is tunnelled or an absolute-form request forwarded to 127.0.0.1, and bytes are
// relayed both ways until both sides have closed. Every request is journalled before it
// is answered. Runs on the socket's strand; errors end the connection quietly.

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <memory>

#include "testing/proxied_request.h"
#include "testing/request_journal.h"

namespace testing_support::testing_internal {

struct ProxyState {
    explicit ProxyState(ProxyCredentials expectedCredentials)
        : expected(std::move(expectedCredentials)) {}

    const ProxyCredentials expected;
    RequestJournal<ProxiedRequest> journal;
    std::atomic<std::uint64_t> connections{0};
};

void StartProxySession(boost::asio::ip::tcp::socket client, std::shared_ptr<ProxyState> state);

}  // namespace testing_support::testing_internal
