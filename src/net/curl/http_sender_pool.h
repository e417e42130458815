#pragma once
// HTTPSenderPool: idle HTTP senders shared by the requesters of several threads. A sender
// keeps its connections open after an exchange, so a requester that takes a sender given
// back by another reuses the connection to the same server instead of opening one of its
// own. Take hands out an idle sender (the one given back last) or a new one, bound to the
// caller's options; Give takes it back. Any thread; a sender is used by one thread at a
// time, between its Take and its Give. Construction of a new sender throws what the
// sender's construction throws.

#include <memory>
#include <mutex>
#include <vector>

#include "net/curl/http_request_sender.h"

class HTTPSenderPool {
public:
    [[nodiscard]] std::unique_ptr<HTTPRequestSender> Take(const HTTPRequestOptions& options);
    void Give(std::unique_ptr<HTTPRequestSender> sender);

private:
    std::mutex lock_;
    std::vector<std::unique_ptr<HTTPRequestSender>> idle_;
};
