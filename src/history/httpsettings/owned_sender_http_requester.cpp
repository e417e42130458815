#include "history/httpsettings/owned_sender_http_requester.h"

#include "net/curl/http_request_sender.h"
#include "net/requester/perform_http_request.h"

OwnedSenderHTTPRequester::OwnedSenderHTTPRequester(const HTTPRequestOptions& options)
    : options_(options), sender_(std::make_unique<HTTPRequestSender>(options_)) {}

OwnedSenderHTTPRequester::~OwnedSenderHTTPRequester() = default;

void OwnedSenderHTTPRequester::Request(const HTTPExchange& exchange) {
    PerformHTTPRequest(*sender_, exchange.method, exchange.url, *exchange.body, exchange.bodyLength,
                       *exchange.response, options_, *exchange.headers);
}
