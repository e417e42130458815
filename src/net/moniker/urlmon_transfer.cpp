#include "net/moniker/urlmon_transfer.h"

#include "foundation/text/ascii_case.h"
#include "net/curl/curl_error.h"
#include "net/http/http_pumps.h"
#include "net/http/http_status_line.h"
#include "net/moniker/urlmon_error.h"

namespace {

bool IsStatusLine(std::string_view line) {
    return line.size() > 5 && EqualIgnoringCase(line.substr(0, 5), "HTTP/");
}

}  // namespace

template <typename Step>
bool URLMonTransfer::Guarded(Step&& step) noexcept {
    if (caught_) return false;
    try {
        step();
        return true;
    } catch (...) {
        caught_ = std::current_exception();
        return false;
    }
}

void URLMonTransfer::Attach(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeaderCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

std::size_t URLMonTransfer::HeaderCallback(char* line, std::size_t size, std::size_t count,
                                           void* self) {
    auto& transfer = *static_cast<URLMonTransfer*>(self);
    const std::size_t length = size * count;
    return transfer.Guarded([&] { transfer.ReceiveHeaderLine(std::string_view(line, length)); })
               ? length
               : 0;
}

std::size_t URLMonTransfer::WriteCallback(char* data, std::size_t size, std::size_t count,
                                          void* self) {
    auto& transfer = *static_cast<URLMonTransfer*>(self);
    const std::size_t length = size * count;
    return transfer.Guarded([&] { transfer.ReceiveBody(data, length); }) ? length : 0;
}

int URLMonTransfer::ProgressCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<URLMonTransfer*>(self);
    return transfer.Guarded([&] { transfer.options_.interruptor->CheckInterrupt(); }) ? 0 : 1;
}

void URLMonTransfer::ReceiveHeaderLine(std::string_view line) {
    options_.interruptor->CheckInterrupt();
    if (IsStatusLine(line)) {
        // Each response starts a new head; only the last one is the answer.
        statusLine_.assign(line);
        headerBlock_.clear();
        return;
    }
    // Lines of other protocols (ftp) and the blank line ending a head are not fields.
    if (statusLine_.empty() || line == "\r\n" || line == "\n") return;
    if (statusLine_.size() + headerBlock_.size() + line.size() > kMaximumHeadBytes) {
        throw URLMonResponseHeadTooBig();
    }
    headerBlock_.append(line);
}

void URLMonTransfer::DeliverHead() {
    if (headDelivered_ || statusLine_.empty()) return;
    headDelivered_ = true;
    response_.ReceiveStatus(static_cast<std::int32_t>(ParseHTTPStatusCode(statusLine_)),
                            ParseHTTPReasonPhrase(statusLine_));
    SendHeadersToResponse(response_, headerBlock_);
}

void URLMonTransfer::ReceiveBody(const char* data, std::size_t length) {
    options_.interruptor->CheckInterrupt();
    DeliverHead();
    if (body_ == nullptr) {
        body_ = &response_.StartBody();
        body_->Start();
    }
    body_->Receive(data, data + length);
}

void URLMonTransfer::Complete(CURLcode result, const char* errorText) {
    if (caught_) std::rethrow_exception(caught_);
    if (result != CURLE_OK) throw curl::Error(result, errorText);
    DeliverHead();
    if (body_ == nullptr) {
        body_ = &response_.StartBody();
        body_->Start();
    }
    body_->Finish();
    response_.Finish();
}
