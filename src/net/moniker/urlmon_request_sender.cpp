/*
 * Gathers a request piece by piece and carries it out as one blocking libcurl call. The URL is
 * checked as soon as it is given, headers collect in one text with CR LF line ends, and a body is
 * stored only for POST. Finish then turns the collected state into options of a fresh easy handle,
 * so nothing is sent before it. The transfer object attached there takes the response receiver and
 * finally the result.
 */
#include "net/moniker/urlmon_request_sender.h"

#include <curl/curl.h>

#include <array>
#include <memory>

#include "foundation/pipeline/pipeline_operations.h"
#include "foundation/text/ascii_case.h"
#include "foundation/url/url_info.h"
#include "net/curl/curl_handles.h"
#include "net/curl/curl_startup.h"
#include "net/moniker/urlmon_error.h"
#include "net/moniker/urlmon_transfer.h"

namespace {

constexpr std::string_view kDynamicThrottlePrefix = "x-cvn-dynamic";
constexpr std::uint64_t kPostDataLimit = std::uint64_t{1} << 32;
constexpr long kMaximumRedirects = 10;

struct URLCleanup {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};

// libcurl's own parser judges the URL as the transfer will read it (ports above 65535,
// blanks and control bytes are refused).
bool IsValidURL(const std::string& url) {
    // curl_url gives null when memory runs out, and the URL then counts as invalid.
    const std::unique_ptr<CURLU, URLCleanup> parsed(curl_url());
    return parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
}

// curl_easy_setopt is variadic and reads a long for these options. The typed parameter converts an
// int or enum argument, which could otherwise be passed at the wrong width.
void SetOption(CURL* easy, CURLoption option, long value) { curl_easy_setopt(easy, option, value); }

}  // namespace

void URLMonRequestSender::ValueAppender::Receive(const char* begin, const char* end) {
    for (const char* at = begin; at < end; ++at) {
        // CR and LF are replaced one by one, so "a\r\nEvil: 1" is stored as "a  Evil: 1" with two
        // blanks.
        text_ += *at == '\r' || *at == '\n' ? ' ' : *at;
    }
}

void URLMonRequestSender::StartRequest(std::string_view method, std::string_view url) {
    method_ = method;
    const URLInfo info(url);
    if (!info.HasScheme()) throw URLMonNoProtocol();
    const std::string_view scheme = info.GetScheme();
    if (!EqualIgnoringCase(scheme, "https") && !EqualIgnoringCase(scheme, "http") &&
        !EqualIgnoringCase(scheme, "ftp")) {
        throw URLMonUnsupportedProtocol();
    }
    url_.assign(url);
    if (!IsValidURL(url_)) throw URLMonInvalidURL();
}

// The prefix is compared case-sensitively, so "X-CVN-DYNAMIC-Other" is still sent. The caller
// writes the value of a skipped header as usual, but into a receiver that drops it.
DataReceiver& URLMonRequestSender::StartHeader(std::string_view name) {
    // The dynamic-throttling fields belong to the libcurl sender's back channel.
    skipHeader_ = name.substr(0, kDynamicThrottlePrefix.size()) == kDynamicThrottlePrefix;
    if (skipHeader_) return GetIgnoreDataReceiver();
    valueAppender_.Receive(name);
    headers_ += ": ";
    return valueAppender_;
}

void URLMonRequestSender::EndHeader() {
    // A skipped header left nothing in the text, so a line end here would make Finish read an
    // empty header line.
    if (!skipHeader_) headers_ += "\r\n";
    skipHeader_ = false;
}

// The length serves only for the limit and the reservation; what is sent is what the receiver
// collected. A POST needs this call even for an empty body, because Finish chooses the method by
// hasPostData_.
DataReceiver& URLMonRequestSender::StartBody(std::uint64_t length) {
    if (method_ != "POST") return GetIgnoreDataReceiver();
    if (length >= kPostDataLimit) throw URLMonPostDataTooBig();
    postData_.reserve(static_cast<std::size_t>(length));
    hasPostData_ = true;
    return postReceiver_;
}

void URLMonRequestSender::Finish() {
    // A stop that is already requested ends the exchange before a connection is opened.
    options_.interruptor->CheckInterrupt();
    StartCurl();
    const curl::EasyHandle easy = curl::CreateEasyHandle();
    CURL* handle = easy.get();
    std::array<char, CURL_ERROR_SIZE> errorText{};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText.data());
    curl_easy_setopt(handle, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    // A request may start at an ftp URL, but a redirect may not lead to one.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    SetOption(handle, CURLOPT_NOSIGNAL, 1L);
    SetOption(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    SetOption(handle, CURLOPT_FOLLOWLOCATION, options_.followRedirects ? 1L : 0L);
    SetOption(handle, CURLOPT_MAXREDIRS, kMaximumRedirects);
    SetOption(handle, CURLOPT_CONNECTTIMEOUT_MS,
              static_cast<long>(options_.connectTimeoutMicroseconds / 1000));
    // A server that stops sending for the inactivity limit ends the exchange.
    if (options_.inactivityLimitMicroseconds > 0) {
        SetOption(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // The option takes whole seconds and 0 would switch the check off, so a limit of 500'000
        // microseconds is raised to 1 second.
        SetOption(
            handle, CURLOPT_LOW_SPEED_TIME,
            std::max(1L, static_cast<long>(options_.inactivityLimitMicroseconds / 1'000'000)));
    }

    // Every certificate problem ends the exchange: no option here turns checks off.
    SetOption(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes libcurl compare the certificate's names with the host. The peer check
    // alone would accept a certificate that a known authority issued for another host.
    SetOption(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string caPath = options_.caFile ? options_.caFile->ToLongPathForm() : std::string();
    if (!caPath.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, caPath.c_str());

    curl::HeaderList headerList;
    if (!options_.userAgent.empty()) headerList.Append("User-Agent: " + options_.userAgent);
    for (std::size_t start = 0; start < headers_.size();) {
        // Relies on an EndHeader after each StartHeader, since that writes the CR LF searched for.
        // For "A: 1\r\nB: 2\r\n" the first line ends at 4 and the next starts at 6.
        const std::size_t end = headers_.find("\r\n", start);
        headerList.Append(headers_.substr(start, end - start));
        start = end + 2;
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());

    const HTTPSTextFields& credentials = options_.credentials;
    if (!credentials.monikerUserName.empty() && !credentials.monikerPassword.empty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, credentials.monikerUserName.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, credentials.monikerPassword.c_str());
        // Lets libcurl choose among the methods the server offers, which it learns from a first
        // answer to a request without credentials.
        SetOption(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
    }

    if (hasPostData_) {
        SetOption(handle, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying the bytes, so postData_ must stay unchanged
        // until the transfer ends. The explicit size below allows zero bytes inside the body.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, postData_.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(postData_.size()));
    } else {
        SetOption(handle, CURLOPT_HTTPGET, 1L);
    }

    URLMonTransfer transfer(response_, options_);
    transfer.Attach(handle);
    const CURLcode result = curl_easy_perform(handle);
    // The result code is not judged here; Complete gets it together with libcurl's error text.
    transfer.Complete(result, errorText.data());
}
