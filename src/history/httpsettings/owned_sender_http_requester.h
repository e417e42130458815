#pragma once
// A requester that keeps one sender, built over its own copy of the options given at
// construction, for all its exchanges (so consecutive exchanges may reuse a connection).
// Request uses that copy and ignores the options of the exchange. Construction throws
// what the sender's construction throws; Request throws what PerformHTTPRequest throws.
// One thread at a time.

#include <memory>

#include "net/http/http_request_options.h"
#include "net/requester/http_requester.h"

class HTTPRequestSender;

class OwnedSenderHTTPRequester : public HTTPRequester {
public:
    explicit OwnedSenderHTTPRequester(const HTTPRequestOptions& options);
    ~OwnedSenderHTTPRequester() override;
    OwnedSenderHTTPRequester(const OwnedSenderHTTPRequester&) = delete;
    OwnedSenderHTTPRequester& operator=(const OwnedSenderHTTPRequester&) = delete;

    void Request(const HTTPExchange& exchange) override;

    const HTTPRequestOptions& GetOptions() const { return options_; }

private:
    // Declared before the sender, which reads it until the sender is gone.
    HTTPRequestOptions options_;
    std::unique_ptr<HTTPRequestSender> sender_;
};
