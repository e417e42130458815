#pragma once
// The callback side of one URL-moniker exchange over a libcurl easy handle: it checks the
// options' interruptor while the transfer runs, collects the final response head (heads
// of redirects and authentication rounds are dropped; a head over 64 KiB ends the
// transfer), hands status and header fields to the response receiver before the first
// body byte, and streams the body into the receiver's body. Exceptions never cross
// libcurl: a callback keeps the first one, aborts the transfer, and Complete throws it.
// Lives on the stack of one Finish; one thread.

#include <curl/curl.h>

#include <exception>
#include <string>

#include "net/http/http_exchange.h"
#include "net/http/http_request_options.h"

class URLMonTransfer {
public:
    static constexpr std::size_t kMaximumHeadBytes = 64 * 1024;

    URLMonTransfer(HTTPResponseReceiver& response, const HTTPRequestOptions& options)
        : response_(response), options_(options) {}

    // Installs the header, body and progress callbacks on the handle.
    void Attach(CURL* easy);
    // After the transfer: throws what a callback kept, else the transfer's failure
    // (curl::Error), else delivers what is still due and finishes the response.
    void Complete(CURLcode result, const char* errorText);

private:
    static std::size_t HeaderCallback(char* line, std::size_t size, std::size_t count, void* self);
    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* self);
    static int ProgressCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    void ReceiveHeaderLine(std::string_view line);
    void DeliverHead();
    void ReceiveBody(const char* data, std::size_t length);
    // Runs the step and keeps its exception; false when it threw.
    template <typename Step>
    [[nodiscard]] bool Guarded(Step&& step) noexcept;

    HTTPResponseReceiver& response_;
    const HTTPRequestOptions& options_;
    std::exception_ptr caught_;
    std::string statusLine_;
    std::string headerBlock_;
    bool headDelivered_ = false;
    DataReceiver* body_ = nullptr;
};
