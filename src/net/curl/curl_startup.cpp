/*
 * Starts libcurl once; a throw leaves the flag unset, so a later call retries.
 */
#include "net/curl/curl_startup.h"

#include <curl/curl.h>

#include <mutex>

#include "net/curl/curl_error.h"

void StartCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        CURLcode code = curl_global_init(CURL_GLOBAL_ALL);
        if (code != CURLE_OK) throw curl::Error(code, {});
    });
}
