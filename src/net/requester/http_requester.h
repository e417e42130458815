#pragma once
// The strategy that performs one exchange. The base builds a fresh sender for the
// exchange's options, runs PerformHTTPRequest and drops the sender; subclasses may keep
// one sender for many exchanges. Exceptions are those of PerformHTTPRequest.

#include "net/http/http_exchange.h"

class HTTPRequester {
public:
    virtual ~HTTPRequester() = default;
    virtual void Request(const HTTPExchange& exchange);
};
