/*
 * Splits a URL or an authority into separately stored parts and joins them into text again.
 * Whether a part is present, not whether it is empty, mostly decides what ToText writes. A path
 * builder edits its own copy of the path, which reaches the URL only through Commit.
 */
#include "foundation/url/url_encoded_data.h"

#include "foundation/text/escape_codec.h"
#include "foundation/text/numerals.h"
#include "foundation/url/url_character_sets.h"
#include "foundation/url/url_dot_segments.h"

URLEncodedData::URLEncodedData(const URLInfo& url) {
    if (url.HasScheme()) SetScheme(url.GetScheme());
    if (url.IsOpaque()) {
        SetOpaquePart(url.GetSchemeSpecificPart());
    } else {
        if (url.HasUserInfo()) SetUserInfo(url.GetUserInfo());
        if (url.HasAuthority()) host_ = std::string(url.GetHost());
        if (url.HasPort()) SetPort(url.GetPort());
        if (url.HasPath()) SetPath(url.GetPath());
        if (url.HasQuery()) SetQuery(url.GetQuery());
    }
    if (url.HasFragment()) SetFragment(url.GetFragment());
}

void URLEncodedData::SetHost(std::string_view host) {
    if (host.find(':') == std::string_view::npos || (!host.empty() && host.front() == '[')) {
        host_ = std::string(host);
    } else {
        host_ = "[" + std::string(host) + "]";
    }
}

void URLEncodedData::SetAuthority(std::string_view authority) {
    // Clearing all three first keeps an old user info or port from surviving when the new
    // authority has none.
    userInfo_.reset();
    host_.reset();
    port_.reset();
    std::string_view rest = authority;
    // The first "@" splits, so "a@b@c" has user info "a" and host "b@c".
    if (std::size_t at = authority.find('@'); at != std::string_view::npos) {
        std::string_view userInfo = authority.substr(0, at);
        for (char byte : userInfo) {
            if (static_cast<unsigned char>(byte) >= 0x80) throw URLEncodedDataNonAscii();
        }
        SetUserInfo(userInfo);
        rest = authority.substr(at + 1);
    }
    std::size_t hostEnd = 0;
    std::size_t portColon = std::string_view::npos;
    // The colons within brackets belong to the host, so the port's colon is sought only after "]".
    // An unclosed bracket makes the whole rest the host, with no port.
    if (rest.size() > 1 && rest.front() == '[') {
        std::size_t close = rest.find(']', 1);
        hostEnd = close == std::string_view::npos ? rest.size() : close + 1;
        if (close != std::string_view::npos) portColon = rest.find(':', hostEnd);
    } else {
        portColon = rest.find(':');
        hostEnd = portColon == std::string_view::npos ? rest.size() : portColon;
    }
    SetHost(rest.substr(0, hostEnd));
    std::uint32_t port = 0;
    if (portColon != std::string_view::npos &&
        TryParseDecimalUInt32(rest.substr(portColon + 1), port) == NumeralStatus::Ok) {
        SetPort(port);
    }
}

URLPathBuilder URLEncodedData::GetPath() { return URLPathBuilder(path_.value_or(""), *this); }

std::string URLEncodedData::ToText() const {
    std::string text;
    if (scheme_) text += *scheme_ + ":";
    // An opaque part hides host, path and query, though they stay stored; the fragment is still
    // written.
    if (opaquePart_) {
        text += *opaquePart_;
    } else {
        // User info and port appear only along with a host.
        if (host_) {
            text += "//";
            if (userInfo_) text += *userInfo_ + "@";
            text += *host_;
            if (port_) text += ":" + std::to_string(*port_);
        }
        if (path_) {
            const std::string& path = *path_;
            std::string_view firstSegment = std::string_view(path).substr(0, path.find('/'));
            if (host_) {
                // Under an authority the path is always rooted.
                std::string_view unrooted = std::string_view(path);
                // The leading "/" is taken off and put back, so "x/y" and "/x/y" both give "/x/y",
                // and an empty path gives "/".
                if (!unrooted.empty() && unrooted.front() == '/') unrooted.remove_prefix(1);
                text += RemoveDotSegments("/" + std::string(unrooted));
            } else if (!scheme_ && !path.empty() && path.front() != '/' &&
                       firstSegment.find(':') != std::string_view::npos) {
                // A ":" in the first segment would read as the end of a scheme.
                AppendEscaped(text, firstSegment, GetURLRelativeFirstSegmentCharacterSet(),
                              EscapeCharacter::Percent);
                text += path.substr(firstSegment.size());
            } else {
                text += path;
            }
        }
        // An empty query loses its "?", while an empty fragment below keeps its "#".
        if (query_ && !query_->empty()) text += "?" + *query_;
    }
    if (fragment_) text += "#" + *fragment_;
    return text;
}

URLPathBuilder& URLPathBuilder::AppendSegment(std::string_view segment) {
    if (!path_.empty() && path_.back() != '/') path_ += '/';
    // A "/" inside the segment becomes "%2f", so one call adds exactly one segment.
    AppendEscaped(path_, segment, GetURLPathSegmentCharacterSet(), EscapeCharacter::Percent);
    return *this;
}

URLEncodedData& URLPathBuilder::Commit() {
    // Replaces the URL's whole path, including one set after this builder was made.
    url_.SetPath(path_);
    return url_;
}
