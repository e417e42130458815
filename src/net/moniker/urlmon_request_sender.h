#pragma once
// URLMonRequestSender: an HTTPRequestReceiver that collects the request while it is
// written and runs it in Finish as one synchronous exchange over a libcurl easy handle,
// pushing the response into the response receiver. Only http, https and ftp URLs are
// taken (URLMonError otherwise); "x-cvn-dynamic*" headers are not sent; a body is sent
// only with "POST"; TLS always verifies the peer and its host name, against the options'
// CA file or else the system's bundle, and any certificate problem ends the exchange
// (curl::Error). Exceptions of the response receiver and of the interruptor come out of
// Finish as they were thrown. The receiver, the options and the method text must outlive
// the exchange. One thread; one exchange per sender.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/pipeline/data_appenders.h"
#include "net/http/http_exchange.h"
#include "net/http/http_request_options.h"

class URLMonRequestSender : public HTTPRequestReceiver {
public:
    URLMonRequestSender(HTTPResponseReceiver& response, const HTTPRequestOptions& options)
        : response_(response), options_(options) {}

    // Throws URLMonNoProtocol, URLMonUnsupportedProtocol and URLMonInvalidURL.
    void StartRequest(std::string_view method, std::string_view url) override;
    DataReceiver& StartHeader(std::string_view name) override;
    void EndHeader() override;
    // Throws URLMonPostDataTooBig for a POST body of 2^32 bytes or more.
    DataReceiver& StartBody(std::uint64_t length) override;
    void Finish() override;

    // The extra request header lines, each ending in CR LF.
    std::string_view HeaderText() const { return headers_; }

private:
    // Appends a header value to the header text; a line break in it becomes a blank, so
    // that a value cannot add header lines of its own.
    class ValueAppender : public DataReceiver {
    public:
        explicit ValueAppender(std::string& text) : text_(text) {}
        void Start() override {}
        void Receive(const char* begin, const char* end) override;
        using DataReceiver::Receive;
        void Finish() override {}

    private:
        std::string& text_;
    };

    HTTPResponseReceiver& response_;
    const HTTPRequestOptions& options_;
    std::string_view method_;
    std::string url_;
    std::string headers_;
    ValueAppender valueAppender_{headers_};
    bool skipHeader_ = false;
    bool hasPostData_ = false;
    std::string postData_;
    StringReceiver postReceiver_{postData_};
};
