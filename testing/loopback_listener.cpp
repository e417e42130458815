#include "testing/loopback_listener.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/strand.hpp>

namespace testing_support::testing_internal {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Enough for a transfer and a client's probe at once without one waiting on the other.
constexpr int kThreads = 4;

}  // namespace

LoopbackListener::LoopbackListener(Handler handler)
    : acceptor_(context_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)),
      port_(acceptor_.local_endpoint().port()),
      handler_(std::move(handler)) {
    Accept();
    for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { context_.run(); });
}

LoopbackListener::~LoopbackListener() {
    context_.stop();
    for (std::thread& thread : threads_) thread.join();
}

void LoopbackListener::Accept() {
    acceptor_.async_accept(asio::make_strand(context_),
                           [this](boost::system::error_code error, tcp::socket socket) {
                               if (error == asio::error::operation_aborted) return;
                               if (!error) handler_(std::move(socket));
                               Accept();
                           });
}

}  // namespace testing_support::testing_internal
