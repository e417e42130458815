/*
 * Creates, links and frees libcurl handles, and turns their null results and failed multi codes
 * into exceptions. Attachments borrow both handles, so they must be released before either handle
 * is freed. The Release methods clear their pointers before they check the result, so a throw
 * cannot lead to a second release.
 */
#include "net/curl/curl_handles.h"

#include "net/curl/curl_error.h"

namespace curl {

EasyHandle CreateEasyHandle() {
    EasyHandle easy(curl_easy_init());
    if (!easy) throw easy_init_Failed();
    return easy;
}

MultiHandle::MultiHandle() : multi_(curl_multi_init()) {
    if (multi_ == nullptr) throw multi_init_Failed();
}

MultiHandle::~MultiHandle() {
    if (multi_ != nullptr) static_cast<void>(curl_multi_cleanup(multi_));
}

void MultiHandle::Release() {
    if (multi_ == nullptr) return;
    CheckMultiCode(curl_multi_cleanup(std::exchange(multi_, nullptr)));
}

Attachment::Attachment(CURLM* multi, CURL* easy) {
    CheckMultiCode(curl_multi_add_handle(multi, easy));
    multi_ = multi;
    easy_ = easy;
}

Attachment::~Attachment() {
    if (multi_ != nullptr) static_cast<void>(curl_multi_remove_handle(multi_, easy_));
}

Attachment& Attachment::operator=(Attachment&& other) {
    if (this != &other) {
        // If this throws, other still holds its attachment and this one is empty.
        Release();
        multi_ = std::exchange(other.multi_, nullptr);
        easy_ = std::exchange(other.easy_, nullptr);
    }
    return *this;
}

void Attachment::Release() {
    if (multi_ == nullptr) return;
    CURLM* multi = std::exchange(multi_, nullptr);
    CheckMultiCode(curl_multi_remove_handle(multi, std::exchange(easy_, nullptr)));
}

void HeaderList::Append(const std::string& line) {
    curl_slist* appended = curl_slist_append(list_.get(), line.c_str());
    if (appended == nullptr) throw curl_slist_append_Failed();
    // For a list that is not empty libcurl returns the same head, so ownership is given up first;
    // reset alone would free the list it is about to hold.
    static_cast<void>(list_.release());
    list_.reset(appended);
}

int Perform(CURLM* multi) {
    int running = 0;
    CURLMcode code;
    do {
        code = curl_multi_perform(multi, &running);
    } while (code == CURLM_CALL_MULTI_PERFORM);
    CheckMultiCode(code);
    return running;
}

CURLMsg& ReadNextMessage(CURLM* multi) {
    int queued = 0;
    CURLMsg* message = curl_multi_info_read(multi, &queued);
    if (message == nullptr) throw multi_info_read_Failed();
    return *message;
}

}  // namespace curl
