#pragma once
// HttpHandlerBase: the callbacks of one HTTP GET carried out for a download job. The
// transport asks for the URL and extra request headers, then reports the status, the
// content length, the whole response head (lower-case names at line starts), the body
// bytes and short progress texts, and polls CheckInterrupt, which throws to stop. The
// handler decides what the response means. One thread (the job's) uses a handler; only
// CheckInterrupt may learn of stop requests from other threads. Handler exceptions pass
// through every transport unchanged.

#include <cstdint>
#include <string_view>

#include "foundation/base/auto_ustring.h"

class MessageReceiver;

// Whether the server's last response asked for the back channel on the next exchange.
enum class BackChannelState { Off, Requested };

class HttpHandlerBase {
public:
    virtual ~HttpHandlerBase();

    // Writes the URL to request into `url` and returns it.
    virtual AutoUString<UTF8>& GetURL(AutoUString<UTF8>& url) = 0;
    // Writes extra request header fields (offsets are not used).
    virtual void AddRequestHeaders(MessageReceiver& headers) = 0;
    // The whole response head, once per response.
    virtual void ReceiveHeaders(std::string_view head) = 0;
    virtual void SetStatusCode(std::uint32_t code) = 0;
    virtual void SetContentLength(std::uint64_t length) = 0;
    // The head has been delivered; the body follows.
    virtual void HeadersDone() = 0;
    virtual void SetState(BackChannelState state) { state_ = state; }
    virtual BackChannelState GetState() const { return state_; }
    virtual void StartBody() = 0;
    virtual void ReceiveBody(const char* begin, const char* end) = 0;
    virtual void FinishBody() = 0;
    virtual void ReportStatus(std::string_view text) = 0;
    virtual void CheckInterrupt() = 0;

private:
    BackChannelState state_ = BackChannelState::Off;
};

// Keeps the URL, the user agent, the status code and the content length of the current
// exchange; Reset prepares it for the next exchange and keeps the back-channel state.
// Subclasses decide what the body means and how a stop is requested.
class HttpHandler : public HttpHandlerBase {
public:
    void Reset(std::string_view url, std::string_view userAgent);

    AutoUString<UTF8>& GetURL(AutoUString<UTF8>& url) override;
    // One "User-Agent" field when the user-agent text is not empty.
    void AddRequestHeaders(MessageReceiver& headers) override;
    void ReceiveHeaders(std::string_view) override {}
    void SetStatusCode(std::uint32_t code) override { statusCode_ = code; }
    void SetContentLength(std::uint64_t length) override;
    void HeadersDone() override { headersDone_ = true; }
    void StartBody() override {}
    void ReceiveBody(const char*, const char*) override {}
    void FinishBody() override {}
    void ReportStatus(std::string_view) override {}

    std::uint32_t StatusCode() const { return statusCode_; }
    std::uint64_t ContentLength() const { return contentLength_; }
    bool IsContentLengthKnown() const { return contentLengthKnown_; }
    bool AreHeadersDone() const { return headersDone_; }

private:
    AutoUString<UTF8> url_;
    AutoUString<UTF8> userAgent_;
    std::uint32_t statusCode_ = 0;
    std::uint64_t contentLength_ = 0;
    bool contentLengthKnown_ = false;
    bool headersDone_ = false;
};
