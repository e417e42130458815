#pragma once
// URLEncodedData: an editable URL made of optional, already encoded parts (scheme, opaque
// part, user info, host, port, path, query, fragment) that composes its own text; and
// URLPathBuilder, which appends percent-encoded segments to a copy of its path. Parts
// are copied byte for byte; only appending a segment and protecting a ":" in the first
// segment of a relative path encode anything. Values used by one thread at a time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/url/url_info.h"

class URLEncodedDataNonAscii : public DebuggableException {};

class URLPathBuilder;

class URLEncodedData {
public:
    URLEncodedData() = default;
    // Every present part of the parsed URL; throws InvalidPortNumber for a port that
    // does not parse.
    explicit URLEncodedData(const URLInfo& url);

    void SetScheme(std::string_view scheme) { scheme_ = std::string(scheme); }
    void SetOpaquePart(std::string_view text) { opaquePart_ = std::string(text); }
    void SetUserInfo(std::string_view userInfo) { userInfo_ = std::string(userInfo); }
    // A host with a ":" that does not begin with "[" is an IPv6 literal: it gets brackets.
    void SetHost(std::string_view host);
    void SetPort(std::uint32_t port) { port_ = port; }
    void SetPath(std::string_view path) { path_ = std::string(path); }
    void ClearPath() { path_.reset(); }
    void SetQuery(std::string_view query) { query_ = std::string(query); }
    void SetFragment(std::string_view fragment) { fragment_ = std::string(fragment); }
    // Replaces user info, host and port with those of "user@host:port"; a port that does
    // not parse is dropped. Throws URLEncodedDataNonAscii for non-ASCII user info.
    void SetAuthority(std::string_view authority);

    // A builder over a copy of the path (empty when there is none).
    URLPathBuilder GetPath();
    std::string ToText() const;

private:
    std::optional<std::string> scheme_;
    std::optional<std::string> opaquePart_;
    std::optional<std::string> userInfo_;
    std::optional<std::string> host_;
    std::optional<std::uint32_t> port_;
    std::optional<std::string> path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// Holds a reference to the URLEncodedData it came from, which must outlive it.
class URLPathBuilder {
public:
    URLPathBuilder(std::string path, URLEncodedData& url) : path_(std::move(path)), url_(url) {}

    // Adds "/" unless the path is empty or ends with one, then the segment encoded with
    // the path-segment set (existing escapes stay as they are).
    URLPathBuilder& AppendSegment(std::string_view segment);
    // Stores the path into the URL and returns the URL.
    URLEncodedData& Commit();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    URLEncodedData& url_;
};
