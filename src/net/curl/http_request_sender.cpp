/*
 * Sends one HTTP request at a time through a reused easy handle and streams both bodies. Calls go
 * in order: StartRequest clears the last exchange, StartHeader and EndHeader collect header lines,
 * StartBody attaches the handle, and the caller then pushes the body. Nothing runs in the
 * background: PushBody, WaitForHead and ReadSome drive libcurl step by step, and its callbacks run
 * inside those steps. The callbacks share the object's state with these methods, taking upload
 * bytes from readRange_ and leaving the answer in statusLine_, headerBlock_ and responseBody_.
 * Exceptions stop at the callbacks, and CompleteTransfer reports the failure.
 */
#include "net/curl/http_request_sender.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <utility>

#include "crypto/startup/crypto_startup.h"
#include "foundation/log/requirement.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "foundation/system/named_setting.h"
#include "foundation/text/ascii_case.h"
#include "net/clocks/high_resolution_clock.h"
#include "net/curl/curl_error.h"
#include "net/curl/curl_startup.h"
#include "net/curl/proxy_authentication_mask.h"
#include "net/curl/tls_context_setup.h"
#include "net/http/http_status_line.h"
#include "net/sockets/multi_wait.h"

namespace {

// Client settings store: a decimal text under the client settings key.
constexpr std::int32_t kClientSettingKind = 2;
constexpr std::uint32_t kDefaultPostBufferBytes = 0x100000;
// The longest single wait, so that a cancel or a stall is noticed promptly.
constexpr std::chrono::milliseconds kLongestWait(100);
constexpr long kMaximumRedirects = 20;
constexpr long kReceiveBufferBytes = 256 * 1024;
constexpr std::string_view kBackChannelRequest = "x-cvn-sendbackchannel: 1";

long ClampToLong32(std::int64_t value) {
    return static_cast<long>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

const char* TextOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

// Keeps a pointer to the options, which must outlive the sender and are read again at each
// request. The comma expression makes sure libcurl is started before the easy handle is made.
HTTPRequestSender::HTTPRequestSender(const HTTPRequestOptions& options)
    : options_(&options),
      easy_((StartCurl(), curl::CreateEasyHandle())),
      postCapacity_(ConfigurationNumber(kClientSettingKind, "HTTPRequestSender", "PostBuffer",
                                        "Bytes", kDefaultPostBufferBytes)
                        .Value()),
      lastActivity_(GetHighResolutionMicroseconds()) {
    postBuffer_ = std::make_unique_for_overwrite<char[]>(postCapacity_);
    SetFixedOptions();
}

// The members detach the easy handle before the multi handle goes (declaration order);
// release failures there are dropped by the owners.
HTTPRequestSender::~HTTPRequestSender() = default;

// These options stay set from request to request, except that SetProxyOptions replaces
// CURLOPT_PROXYAUTH. The callbacks' object and the error buffer are registered by address, so the
// sender must stay where it is.
void HTTPRequestSender::SetFixedOptions() {
    CURL* easy = easy_.get();
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Large receive blocks: the default 16 KiB costs a poll and a recv per block.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &ReadCallback);
    curl_easy_setopt(easy, CURLOPT_READDATA, this);
    curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &SeekCallback);
    curl_easy_setopt(easy, CURLOPT_SEEKDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeaderCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &SocketCallback);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &TLSContextCallback);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_DEFAULT));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_.data());
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaximumRedirects);
    curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
    // Empty credentials: the process's own for NTLM and Negotiate.
    curl_easy_setopt(easy, CURLOPT_PROXYUSERPWD, ":");
}

void HTTPRequestSender::Touch() { lastActivity_ = GetHighResolutionMicroseconds(); }

void HTTPRequestSender::CheckInterrupt() { options_->interruptor->CheckInterrupt(); }

// socket_ is left alone: a reused connection does not call SocketCallback again, so the old value
// is still the current one.
void HTTPRequestSender::Reset() {
    headerName_.clear();
    headerValue_.clear();
    // Detached before the header list is freed, since the easy handle points to that list without
    // owning it. A failed removal throws from here.
    attachment_ = curl::Attachment();
    headerList_.Clear();
    readRange_ = ConstByteRange();
    postWritten_ = 0;
    postUnsent_ = 0;
    bodyWritten_ = 0;
    bodyOffered_ = 0;
    uploadPaused_ = false;
    headersDone_ = false;
    transferDone_ = false;
    noContentType_ = true;
    statusLine_.clear();
    headerBlock_.clear();
    responseBody_.clear();
    responseRead_ = 0;
    bodyLength_ = 0;
    errorBuffer_[0] = '\0';
    backChannel_.Deactivate();
}

void HTTPRequestSender::StartRequest(std::string_view method, std::string_view url) {
    CheckInterrupt();
    Touch();
    Reset();
    CURL* easy = easy_.get();
    url_.assign(url);
    method_.assign(method);
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
    // Cleared before the method is chosen, because PUT turns it on again below; a method other
    // than GET, POST and PUT is set by its name alone.
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    if (method_ == "GET")
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    else if (method_ == "POST")
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
    else if (method_ == "PUT")
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    else
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str());

    // Everything an earlier exchange of this handle may have set is set again here.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     ClampToLong32(options_->connectTimeoutMicroseconds / 1000));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, options_->followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, nullptr);
    curl_easy_setopt(easy, CURLOPT_RANGE, nullptr);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, TextOrNull(options_->userAgent));
    curl_easy_setopt(easy, CURLOPT_USERNAME, TextOrNull(options_->credentials.userName));
    curl_easy_setopt(easy, CURLOPT_PASSWORD, TextOrNull(options_->credentials.password));
    SetProxyOptions();

    const std::optional<FileLocation>& caFile = options_->caFile;
    std::string caPath = caFile ? caFile->ToLongPathForm() : std::string();
    curl_easy_setopt(easy, CURLOPT_CAINFO, caFile ? caPath.c_str() : nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, options_->verifyPeer ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, options_->verifyHost ? 2L : 0L);

    if (!options_->proxy.empty() && !options_->keepProxyConnection)
        headerList_.Append("Connection: close");
    // No 100-continue round trip before the body.
    headerList_.Append("Expect:");
}

void HTTPRequestSender::SetProxyOptions() {
    CURL* easy = easy_.get();
    const HTTPRequestOptions& options = *options_;
    // No proxy in the options means a direct connection: the proxy settings of the
    // environment reach the options through proxy discovery, never behind their back.
    curl_easy_setopt(easy, CURLOPT_PROXY, options.proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, nullptr);
    curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 0L);
    curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
    if (options.proxy.empty()) return;
    if (!options.noProxy.empty()) curl_easy_setopt(easy, CURLOPT_NOPROXY, options.noProxy.c_str());
    if (options.proxyTunnel) curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
    CryptoMode mode = IsFIPSModeActive() ? CryptoMode::FIPS : CryptoMode::Normal;
    curl_easy_setopt(easy, CURLOPT_PROXYAUTH,
                     ProxyAuthenticationMask(options.proxyAuthentication, mode));
}

DataReceiver& HTTPRequestSender::StartHeader(std::string_view name) {
    CheckInterrupt();
    Touch();
    headerName_.assign(name);
    // The value arrives as one stream (Start, Receive, Finish) on the returned receiver.
    valueFlattener_.Connect(valueString_);
    return valueLines_;
}

void HTTPRequestSender::EndHeader() {
    CheckInterrupt();
    Touch();
    if (EqualIgnoringCase(headerName_, "Accept-Encoding")) {
        // libcurl sends it and decodes the answer.
        curl_easy_setopt(easy_.get(), CURLOPT_ACCEPT_ENCODING, headerValue_.c_str());
        return;
    }
    if (EqualIgnoringCase(headerName_, "Content-Type")) noContentType_ = false;
    headerList_.Append(headerName_ + ": " + headerValue_);
}

DataReceiver& HTTPRequestSender::StartBody(std::uint64_t length) {
    return StartSizedBody(length, "application/octet-stream");
}

DataReceiver& HTTPRequestSender::StartSizedBody(std::uint64_t length,
                                                std::string_view contentType) {
    CheckInterrupt();
    Touch();
    bodyLength_ = length;
    if ((method_ == "POST" || method_ == "PUT") && length != 0 && noContentType_)
        headerList_.Append("Content-Type: " + std::string(contentType));
    CURL* easy = easy_.get();
    if (!options_->range.empty()) curl_easy_setopt(easy, CURLOPT_RANGE, options_->range.c_str());
    // libcurl keeps this pointer rather than a copy, so the list must be complete now and live
    // until the transfer is detached.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList_.get());
    // Both sizes are set because libcurl reads the first for POST and the second for PUT.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(length));
    attachment_ = curl::Attachment(multi_.get(), easy);
    if (options_->throttle.dynamic) backChannel_.Begin(GetHighResolutionMicroseconds());
    bodyProgress_ =
        std::make_unique<ProgressMakingDataReceiver>(bodySink_, *options_->progress, length);
    return *bodyProgress_;
}

// A cancel is reported before a timeout. A limit of 0 means none; with 30000000, a gap of exactly
// 30 seconds still passes. The read, header and write callbacks restart the gap.
void HTTPRequestSender::CheckTransferTimeout() {
    CheckInterrupt();
    std::int64_t limit = options_->inactivityLimitMicroseconds;
    if (limit != 0 && GetHighResolutionMicroseconds() - lastActivity_ > limit)
        throw curl::Error(CURLE_OPERATION_TIMEDOUT, {});
}

// Returns the number of running transfers. At most one handle is attached, so 0 means this
// transfer has ended.
int HTTPRequestSender::WaitAndPerform() {
    curl::CheckMultiCode(WaitOnMultiHandle(multi_.get(), kLongestWait));
    return curl::Perform(multi_.get());
}

void HTTPRequestSender::CompleteTransfer() {
    // Set before anything can throw, so that later calls do not wait on an ended transfer.
    transferDone_ = true;
    CURLMsg& message = curl::ReadNextMessage(multi_.get());
    if (message.msg == CURLMSG_DONE && message.data.result != CURLE_OK) {
        // A callback stopped by a cancel reports the cancel, not libcurl's abort.
        CheckInterrupt();
        throw curl::Error(message.data.result, errorBuffer_.data());
    }
    backChannel_.Deactivate();
}

void HTTPRequestSender::RunTransferStep() {
    CheckTransferTimeout();
    if (WaitAndPerform() == 0) CompleteTransfer();
}

// headersDone_ is set by the first body chunk, not by the end of a head, so an interim answer is
// not taken for the final one. An answer without a body ends the wait through transferDone_.
void HTTPRequestSender::WaitForHead() {
    while (!headersDone_ && !transferDone_) RunTransferStep();
}

std::uint32_t HTTPRequestSender::GetStatusCode() {
    WaitForHead();
    return ParseHTTPStatusCode(statusLine_);
}

std::string_view HTTPRequestSender::GetReasonPhrase() {
    WaitForHead();
    return ParseHTTPReasonPhrase(statusLine_);
}

std::string_view HTTPRequestSender::GetHeaders() {
    WaitForHead();
    return headerBlock_;
}

// With 10 bytes buffered, 4 of them read and room for 8, it copies 6. Read bytes stay in the
// buffer until ReceiveBodyChunk drops them.
std::size_t HTTPRequestSender::CopyBufferedBody(ByteRange& output) {
    std::size_t count = std::min(output.Size(), responseBody_.size() - responseRead_);
    std::memcpy(output.current, responseBody_.data() + responseRead_, count);
    output.current += count;
    responseRead_ += count;
    return count;
}

bool HTTPRequestSender::ResponseBodyReader::AtEnd() {
    return sender_.transferDone_ && sender_.responseRead_ == sender_.responseBody_.size();
}

// Fills the range completely unless the transfer ends first. With nothing buffered, room for 10
// and chunks of 8 and 5 in one step, 8 and 2 bytes go into the range and 3 are buffered.
void HTTPRequestSender::ResponseBodyReader::ReadSome(ByteRange& output) {
    HTTPRequestSender& s = sender_;
    s.CopyBufferedBody(output);
    // While the reader waits (room left in its range means nothing is buffered), arriving
    // bytes go straight into the range; only what does not fit is buffered.
    s.waitingOutput_ = &output;
    try {
        while (!s.transferDone_ && !output.IsEmpty()) {
            s.RunTransferStep();
            s.CopyBufferedBody(output);
        }
    } catch (...) {
        // The range belongs to the caller, so a pointer left behind would let a later callback
        // write into memory that may be gone.
        s.waitingOutput_ = nullptr;
        throw;
    }
    s.waitingOutput_ = nullptr;
}

void HTTPRequestSender::RequestBodySink::Receive(const char* begin, const char* end) {
    HTTPRequestSender& s = sender_;
    std::size_t length = static_cast<std::size_t>(end - begin);
    // Once a part of the body bypassed the post buffer, later parts bypass it too.
    bool whole = s.bodyWritten_ == s.postWritten_;
    // With a capacity of 1048576 and 1000000 bytes written, a part of 100000 keeps 48576 here, and
    // the other 51424 are sent from the caller's memory. The counters then differ, so nothing more
    // is kept.
    std::size_t kept = whole ? std::min(s.postCapacity_ - s.postWritten_, length) : 0;
    std::memcpy(s.postBuffer_.get() + s.postWritten_, begin, kept);
    s.postWritten_ += kept;
    // Both counters and the copy are in place before the push, because a rewind during it must
    // offer the new bytes as well.
    s.bodyWritten_ += length;
    char* buffer = s.postBuffer_.get();
    s.PushBody(buffer + std::exchange(s.postUnsent_, s.postWritten_), buffer + s.postWritten_);
    s.PushBody(begin + kept, end);
}

// Blocks until libcurl has taken the whole range or the transfer ends. In the second case the rest
// stays unsent, and the result waits in the message queue for the next RunTransferStep.
void HTTPRequestSender::PushBody(const char* begin, const char* end) {
    readRange_ = ConstByteRange(begin, end);
    if (uploadPaused_ && !readRange_.IsEmpty()) {
        uploadPaused_ = false;
        curl_easy_pause(easy_.get(), CURLPAUSE_CONT);
    }
    while (!readRange_.IsEmpty()) {
        if (WaitAndPerform() == 0) return;
        // Checked after the step, so that time the caller spent making this part does not count if
        // libcurl takes bytes at once.
        CheckTransferTimeout();
    }
}

bool HTTPRequestSender::RewindBody() {
    // Only a body that lies whole in the post buffer can be sent again.
    if (bodyWritten_ != postWritten_) return false;
    readRange_ = ConstByteRange(postBuffer_.get(), postBuffer_.get() + postWritten_);
    // Counted anew, or ReadCallback would take the body for complete too early.
    bodyOffered_ = 0;
    return true;
}

std::size_t HTTPRequestSender::ReadCallback(char* buffer, std::size_t size, std::size_t count,
                                            void* self) {
    auto& s = *static_cast<HTTPRequestSender*>(self);
    try {
        s.CheckInterrupt();
        s.Touch();
        // With a length of 10 and a first part of 4, the call after those 4 bytes pauses; once the
        // other 6 are offered too, an empty range gives 0, the end of the body.
        if (s.readRange_.IsEmpty() && s.bodyOffered_ < s.bodyLength_) {
            // More body is on its way from the caller: an empty answer would end it here.
            s.uploadPaused_ = true;
            return CURL_READFUNC_PAUSE;
        }
        std::size_t n = std::min(size * count, s.readRange_.Size());
        std::memcpy(buffer, s.readRange_.current, n);
        s.readRange_.current += n;
        s.bodyOffered_ += n;
        return n;
    } catch (...) {
        // No exception may pass through libcurl's C frames, so each callback turns it into its own
        // failure value.
        return CURL_READFUNC_ABORT;
    }
}

int HTTPRequestSender::SeekCallback(void* self, curl_off_t offset, int origin) {
    auto& s = *static_cast<HTTPRequestSender*>(self);
    try {
        // Only a restart from the first byte is supported; libcurl asks for it when the body must
        // be sent again, for example after an authentication challenge.
        if (origin == SEEK_SET && offset == 0 && s.RewindBody()) return CURL_SEEKFUNC_OK;
        return CURL_SEEKFUNC_FAIL;
    } catch (...) {
        return CURL_SEEKFUNC_FAIL;
    }
}

int HTTPRequestSender::SocketCallback(void* self, curl_socket_t socket, curlsocktype) {
    auto& s = *static_cast<HTTPRequestSender*>(self);
    try {
        // libcurl reuses a connection only with its socket, so the last new one is current.
        s.socket_ = socket;
        // A new connection has received nothing yet, so the body is offered from its start.
        if (s.RewindBody()) return CURL_SOCKOPT_OK;
        FailRequirement("HTTP/HTTPRequestSender", 237, "false");
    } catch (...) {
        return CURL_SOCKOPT_ERROR;
    }
}

std::size_t HTTPRequestSender::HeaderCallback(char* line, std::size_t size, std::size_t count,
                                              void* self) {
    auto& s = *static_cast<HTTPRequestSender*>(self);
    std::size_t length = size * count;
    try {
        s.CheckInterrupt();
        s.Touch();
        std::string_view text(line, length);
        // Each status line starts a new head, so after a 100 or a followed redirect only the last
        // head remains.
        if (text.starts_with("HTTP/")) {
            s.headerBlock_.clear();
            s.statusLine_.assign(text);
        } else {
            s.headerBlock_.append(text);
        }
        return length;
    } catch (...) {
        // Any count other than length makes libcurl fail the transfer; length + 1 differs even
        // when length is 0.
        return length + 1;
    }
}

bool HTTPRequestSender::IsDirectPlainHTTP() {
    if (!options_->proxy.empty()) return false;
    const char* scheme = nullptr;
    // The scheme is that of the connection in use, which a redirect may have changed from the one
    // in the URL.
    if (curl_easy_getinfo(easy_.get(), CURLINFO_SCHEME, &scheme) != CURLE_OK || scheme == nullptr)
        return false;
    return EqualIgnoringCase(scheme, "http");
}

void HTTPRequestSender::ReceiveBodyChunk(const char* data, std::size_t length) {
    CheckInterrupt();
    std::int64_t now = GetHighResolutionMicroseconds();
    lastActivity_ = now;
    // Tested on the first body chunk only, when the head is complete.
    if (!headersDone_ && options_->throttle.dynamic &&
        headerBlock_.find(kBackChannelRequest) != std::string::npos && IsDirectPlainHTTP()) {
        // Raw bytes belong only on a plain connection straight to the server: never into
        // a TLS stream or to a proxy.
        if (socket_ != CURL_SOCKET_BAD) backChannel_.Activate(socket_);
    }
    headersDone_ = true;
    if (backChannel_.IsActive()) backChannel_.ReportChunk(length, now);
    // Drops the bytes already read: with 100 buffered and 60 read, 40 stay and responseRead_ goes
    // back to 0. After this an empty responseBody_ means nothing is unread, which the direct copy
    // below relies on.
    if (responseRead_ == responseBody_.size()) {
        responseBody_.clear();
        responseRead_ = 0;
    } else if (responseRead_ > 0) {
        responseBody_.erase(0, responseRead_);
        responseRead_ = 0;
    }
    // Bytes already buffered come first.
    if (waitingOutput_ != nullptr && responseBody_.empty()) {
        const std::size_t count = std::min(length, waitingOutput_->Size());
        std::memcpy(waitingOutput_->current, data, count);
        waitingOutput_->current += count;
        data += count;
        length -= count;
    }
    responseBody_.append(data, length);
}

std::size_t HTTPRequestSender::WriteCallback(char* data, std::size_t size, std::size_t count,
                                             void* self) {
    auto& s = *static_cast<HTTPRequestSender*>(self);
    try {
        s.ReceiveBodyChunk(data, size * count);
        return size * count;
    } catch (...) {
        return 0;
    }
}

// Runs when libcurl sets up a TLS context, so the options are read then and not when the request
// starts.
CURLcode HTTPRequestSender::TLSContextCallback(CURL*, void* context, void* self) {
    auto& s = *static_cast<HTTPRequestSender*>(self);
    try {
        ConfigureTLSContext(static_cast<SSL_CTX*>(context), *s.options_);
        return CURLE_OK;
    } catch (...) {
        return CURLE_FAILED_INIT;
    }
}
