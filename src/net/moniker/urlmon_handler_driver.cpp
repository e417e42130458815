/*
 * Runs one GET without a body for a handler, using adapters that turn its interrupt check,
 * response methods and request headers into what the sender works with. The sender keeps
 * references to the response adapter and the options, so both are declared before it and outlive
 * it.
 */
#include "net/moniker/urlmon_handler_driver.h"

#include "net/handlers/http_handler_adapters.h"
#include "net/moniker/urlmon_request_sender.h"

void DriveHandlerOverURLMoniker(HttpHandlerBase& handler, const HTTPSTextFields& textFields) {
    HttpHandlerInterruptor interruptor(handler);
    HttpHandlerResponseReceiver response(handler);
    const BackChannelState state = handler.GetState();

    HTTPRequestOptions options;
    options.interruptor = &interruptor;
    options.throttle = ThrottleSettings{};
    options.throttle.dynamic = state == BackChannelState::Requested;
    options.credentials = textFields;

    URLMonRequestSender sender(response, options);
    AutoUString<UTF8> url;
    sender.StartRequest("GET", handler.GetURL(url).view());
    HttpHandlerHeaderAdapter headers(sender);
    handler.AddRequestHeaders(headers);
    // For a GET this receiver ignores its input; the request itself goes out in Finish.
    DataReceiver& body = sender.StartBody(0);
    body.Start();
    body.Receive(nullptr, nullptr);
    body.Finish();
    sender.Finish();
}

void RequestWithURLMoniker(HttpHandlerBase& handler, RequestFailure& failure) {
    DriveHandlerOverURLMoniker(handler, HTTPSTextFields{});
    failure = RequestFailure::None;
}
