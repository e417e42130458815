#pragma once
// The exceptions of failed libcurl calls. curl::Error carries the easy code (0 when the
// failure came from the multi interface) or the multi code (0 for an easy failure); its
// message is "HTTP Error {code}: {text}" or, with libcurl's error-buffer text,
// "HTTP Error {code}: {text}: {buffer}". Copyable and transportable between threads.

#include <curl/curl.h>

#include <cstdint>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

namespace curl {

class Error : public ExceptionPL {
public:
    // The extra text is libcurl's error buffer, in the system code page. The code is a
    // plain number: codes outside libcurl's enumeration are reported too, and such a
    // value may not be held in a CURLcode.
    Error(std::int32_t code, std::string_view extraText);
    explicit Error(CURLMcode code);

    std::int32_t GetEasyCode() const { return easyCode_; }
    std::int32_t GetMultiCode() const { return multiCode_; }
    // Whether the server's certificate did not verify because it is for another host
    // name than the one asked for (its chain verified, or the name was checked first).
    // libcurl gives both cases one code and tells them apart only in its error buffer.
    bool IsHostNameMismatch() const { return hostNameMismatch_; }

private:
    std::int32_t easyCode_ = 0;
    std::int32_t multiCode_ = 0;
    bool hostNameMismatch_ = false;
};

// A libcurl constructor or list call answered null.
class easy_init_Failed : public DebuggableException {};
class multi_init_Failed : public DebuggableException {};
class curl_slist_append_Failed : public DebuggableException {};
class multi_info_read_Failed : public DebuggableException {};

// The text of an easy code as the messages give it.
[[nodiscard]] std::string_view EasyCodeText(std::int32_t code);
[[nodiscard]] std::string_view MultiCodeText(std::int32_t code);

// Throws Error for any multi code but CURLM_OK.
void CheckMultiCode(CURLMcode code);

}  // namespace curl
