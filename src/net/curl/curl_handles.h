#pragma once
// Owners of libcurl objects and the wrapped multi calls. Owners are movable, not
// copyable; releasing a null handle does nothing. A failed wrapped call throws the curl
// family (curl_error.h) and leaves the owners releasable. Release() of the multi handle
// and of an attachment throws curl::Error on failure; their destructors drop a failure,
// since the handle is gone either way and another exception may be passing.
// One thread at a time.

#include <curl/curl.h>

#include <memory>
#include <string>
#include <utility>

namespace curl {

namespace curl_internal {
struct EasyCleanup {
    void operator()(CURL* easy) const noexcept { curl_easy_cleanup(easy); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
}  // namespace curl_internal

using EasyHandle = std::unique_ptr<CURL, curl_internal::EasyCleanup>;

// Throws easy_init_Failed.
[[nodiscard]] EasyHandle CreateEasyHandle();

class MultiHandle {
public:
    // Throws multi_init_Failed.
    MultiHandle();
    ~MultiHandle();
    MultiHandle(MultiHandle&& other) noexcept : multi_(std::exchange(other.multi_, nullptr)) {}
    MultiHandle& operator=(MultiHandle&&) = delete;
    MultiHandle(const MultiHandle&) = delete;

    CURLM* get() const { return multi_; }
    void Release();

private:
    CURLM* multi_;
};

// The easy handle added to the multi handle for as long as the attachment lives.
class Attachment {
public:
    Attachment() = default;
    // Throws Error when libcurl refuses the handle.
    Attachment(CURLM* multi, CURL* easy);
    ~Attachment();
    Attachment(Attachment&& other) noexcept
        : multi_(std::exchange(other.multi_, nullptr)),
          easy_(std::exchange(other.easy_, nullptr)) {}
    Attachment& operator=(Attachment&& other);
    Attachment(const Attachment&) = delete;

    bool IsAttached() const { return multi_ != nullptr; }
    void Release();

private:
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
};

class HeaderList {
public:
    // Throws curl_slist_append_Failed and keeps the list as it was.
    void Append(const std::string& line);
    void Clear() { list_.reset(); }
    curl_slist* get() const { return list_.get(); }

private:
    std::unique_ptr<curl_slist, curl_internal::ListCleanup> list_;
};

// curl_multi_perform, repeated while it asks to be called again; the number of running
// transfers.
[[nodiscard]] int Perform(CURLM* multi);
// The next message; throws multi_info_read_Failed when there is none.
[[nodiscard]] CURLMsg& ReadNextMessage(CURLM* multi);

}  // namespace curl
