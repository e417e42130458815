#pragma once
// A requester that keeps one sender, bound to its own copy of the options given at
// construction, for all its exchanges (so consecutive exchanges may reuse a connection).
// With a pool, the sender is taken from it and given back at destruction, so that the
// next requester reuses its connections. Request uses that copy and ignores the options
// of the exchange. Construction throws what the sender's construction throws; Request
// throws what PerformHTTPRequest throws. One thread at a time.

#include <memory>

#include "net/http/http_request_options.h"
#include "net/requester/http_requester.h"

class HTTPRequestSender;
class HTTPSenderPool;

class OwnedSenderHTTPRequester : public HTTPRequester {
public:
    // The pool, when given, must outlive the requester.
    explicit OwnedSenderHTTPRequester(const HTTPRequestOptions& options,
                                      HTTPSenderPool* pool = nullptr);
    ~OwnedSenderHTTPRequester() override;
    OwnedSenderHTTPRequester(const OwnedSenderHTTPRequester&) = delete;
    OwnedSenderHTTPRequester& operator=(const OwnedSenderHTTPRequester&) = delete;

    void Request(const HTTPExchange& exchange) override;

    const HTTPRequestOptions& GetOptions() const { return options_; }

private:
    // Declared before the sender, which reads it until the sender is gone.
    HTTPRequestOptions options_;
    HTTPSenderPool* pool_;
    std::unique_ptr<HTTPRequestSender> sender_;
};
