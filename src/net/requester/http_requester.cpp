/*
 * Performs an exchange with a sender built for that call alone, so no sender state carries over.
 * The exchange's pointers are all followed here, so none may be null.
 */
#include "net/requester/http_requester.h"

#include "net/curl/http_request_sender.h"
#include "net/requester/perform_http_request.h"

void HTTPRequester::Request(const HTTPExchange& exchange) {
    HTTPRequestSender sender(*exchange.options);
    PerformHTTPRequest(sender, exchange.method, exchange.url, *exchange.body, exchange.bodyLength,
                       *exchange.response, *exchange.options, *exchange.headers);
}
