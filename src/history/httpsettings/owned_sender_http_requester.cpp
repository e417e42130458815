/*
 * Sends each exchange through one sender, which comes from the pool or is made here.
 */
#include "history/httpsettings/owned_sender_http_requester.h"

#include <utility>

#include "net/curl/http_request_sender.h"
#include "net/curl/http_sender_pool.h"
#include "net/requester/perform_http_request.h"

// The sender is given options_, not the parameter, because the caller's options may be gone before
// the first exchange.
OwnedSenderHTTPRequester::OwnedSenderHTTPRequester(const HTTPRequestOptions& options,
                                                   HTTPSenderPool* pool)
    : options_(options),
      pool_(pool),
      sender_(pool ? pool->Take(options_) : std::make_unique<HTTPRequestSender>(options_)) {}

OwnedSenderHTTPRequester::~OwnedSenderHTTPRequester() {
    // Without a pool, the unique_ptr destroys the sender instead.
    if (pool_) pool_->Give(std::move(sender_));
}

void OwnedSenderHTTPRequester::Request(const HTTPExchange& exchange) {
    PerformHTTPRequest(*sender_, exchange.method, exchange.url, *exchange.body, exchange.bodyLength,
                       *exchange.response, options_, *exchange.headers);
}
