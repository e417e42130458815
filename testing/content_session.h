#pragma once
// One connection of the loopback content server: the TLS handshake for HTTPS, then
// requests read, recorded and answered as their routes plan, with keep-alive, until the
// connection ends. Runs on the socket's strand and keeps itself alive through its
// pending operations; errors end the connection quietly.

#include <boost/asio/ip/tcp.hpp>
#include <memory>

#include "testing/content_server_state.h"

namespace testing_support::testing_internal {

void StartContentSession(boost::asio::ip::tcp::socket socket,
                         std::shared_ptr<ContentServerState> state);

// The path part of an origin-form or absolute-form request target, without query.
[[nodiscard]] std::string_view TargetPath(std::string_view target);

}  // namespace testing_support::testing_internal
