#pragma once
// Accepts TCP connections on 127.0.0.1 at a port the system chooses and runs all their
// asynchronous work on a few threads of its own. Each accepted socket runs on its own
// strand and is handed to the handler on one of those threads. The destructor stops the
// threads and joins them; work still pending is then dropped with the I/O context, which
// closes every socket it holds. Owners keep whatever the handler's work refers to alive
// beyond this object (share it with the sessions).

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace testing_support::testing_internal {

class LoopbackListener {
public:
    using Handler = std::function<void(boost::asio::ip::tcp::socket)>;

    explicit LoopbackListener(Handler handler);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    std::uint16_t Port() const { return port_; }

private:
    void Accept();

    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_;
    Handler handler_;
    std::vector<std::thread> threads_;
};

}  // namespace testing_support::testing_internal
