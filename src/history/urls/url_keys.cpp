/*
 * Joins size and hash into lookup keys: size "12" and hash "ab" give "12:ab", or "M:12:ab" for the
 * manual kind.
 */
#include "history/urls/url_keys.h"

std::string UrlKey(std::string_view size, std::string_view hash) {
    std::string key;
    // The extra 1 is for the colon.
    key.reserve(size.size() + 1 + hash.size());
    key.append(size).append(":").append(hash);
    return key;
}

std::string ManualUrlKey(std::string_view size, std::string_view hash) {
    return "M:" + UrlKey(size, hash);
}

std::string UrlKeyOfKind(DownloadKind kind, std::string_view size, std::string_view hash) {
    return kind == DownloadKind::Manual ? ManualUrlKey(size, hash) : UrlKey(size, hash);
}
