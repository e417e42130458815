/*
 * Parses a URL in one pass that copies nothing: Scan records pointers to the delimiters, and the
 * getters cut views between them. The text given to the constructor must therefore outlive the
 * object and its views. A null mark means that the part is absent, and getters throw for absent
 * parts, so callers ask the matching Has method first.
 */
#include "foundation/url/url_info.h"

#include "foundation/text/numerals.h"

URLInfo::URLInfo(std::string_view text) : begin_(text.data()), end_(text.data() + text.size()) {
    Scan();
}

URLInfo URLInfo::FromASCII(std::string_view text) {
    for (char byte : text) {
        if (static_cast<unsigned char>(byte) >= 0x80) throw URLInfoNonAscii();
    }
    return URLInfo(text);
}

void URLInfo::Scan() {
    const char* firstOpenBracket = nullptr;
    const char* lastCloseBracket = nullptr;
    for (const char* p = begin_; p != end_; ++p) {
        switch (*p) {
            case '#':
                fragmentMark_ = p;
                // The first "#" ends the scan; whatever follows, delimiters included, is fragment.
                return;
            case '/':
                if (queryMark_ != nullptr) break;
                if (p == begin_ || (schemeColon_ != nullptr && p == schemeColon_ + 1)) {
                    pathStart_ = p;
                } else if (authorityStart_ == nullptr) {
                    // The second "/" of "//" opens the authority.
                    if (pathStart_ != nullptr && p == pathStart_ + 1) {
                        authorityStart_ = pathStart_;
                        pathStart_ = nullptr;
                    }
                } else if (pathStart_ == nullptr) {
                    pathStart_ = p;
                }
                break;
            case ':':
                // Once a path or query has begun, a colon is plain data: "/a:b/c" has no scheme.
                if (pathStart_ != nullptr || queryMark_ != nullptr) break;
                if (authorityStart_ != nullptr) {
                    // Colons inside an IPv6 literal are not the port's.
                    if (firstOpenBracket == nullptr || lastCloseBracket != nullptr) portColon_ = p;
                } else if (schemeColon_ == nullptr) {
                    schemeColon_ = p;
                }
                break;
            case '?':
                // In an opaque URL "?" is part of the scheme-specific text, as in "s:a?b".
                // IsOpaque is asked in mid-scan and so sees only the marks set up to here.
                if (queryMark_ == nullptr && !IsOpaque()) queryMark_ = p;
                break;
            case '@':
                if (authorityStart_ != nullptr && pathStart_ == nullptr && queryMark_ == nullptr) {
                    userInfoEnd_ = p;
                    // In "u:p@h:80" the colon after "u" was first taken for the port's. Each "@"
                    // discards such a colon, and the last "@" ends the user info.
                    portColon_ = nullptr;
                }
                break;
            case '[':
                if (authorityStart_ != nullptr && pathStart_ == nullptr &&
                    firstOpenBracket == nullptr) {
                    firstOpenBracket = p;
                }
                break;
            case ']':
                if (firstOpenBracket != nullptr) lastCloseBracket = p;
                break;
            default:
                break;
        }
    }
}

const char* URLInfo::AuthorityEnd() const {
    // Path, query and fragment follow each other in the text, so the first mark that is set is the
    // nearest end.
    if (pathStart_ != nullptr) return pathStart_;
    if (queryMark_ != nullptr) return queryMark_;
    if (fragmentMark_ != nullptr) return fragmentMark_;
    return end_;
}

const char* URLInfo::PathEnd() const {
    if (queryMark_ != nullptr) return queryMark_;
    if (fragmentMark_ != nullptr) return fragmentMark_;
    return end_;
}

bool URLInfo::HasPath() const {
    if (pathStart_ != nullptr) return true;
    if (HasAuthority()) return false;
    return SchemeSpecificStart() != PathEnd();
}

bool URLInfo::HasPort() const { return portColon_ != nullptr && portColon_ + 1 < AuthorityEnd(); }

std::string_view URLInfo::GetScheme() const {
    if (!HasScheme()) throw NoSchemeError();
    return Range(begin_, schemeColon_);
}

std::string_view URLInfo::GetSchemeSpecificPart() const {
    if (!HasScheme()) throw NoSchemeError();
    return Range(schemeColon_ + 1, fragmentMark_ != nullptr ? fragmentMark_ : end_);
}

std::string_view URLInfo::GetAuthority() const {
    if (!HasAuthority()) throw NoAuthorityError();
    return Range(authorityStart_ + 2, AuthorityEnd());
}

std::string_view URLInfo::GetUserInfo() const {
    if (!HasUserInfo()) throw NoUserInfoError();
    return Range(authorityStart_ + 2, userInfoEnd_);
}

std::string_view URLInfo::GetHost() const {
    if (!HasAuthority()) throw NoHostError();
    const char* start = HasUserInfo() ? userInfoEnd_ + 1 : authorityStart_ + 2;
    return Range(start, portColon_ != nullptr ? portColon_ : AuthorityEnd());
}

std::string_view URLInfo::GetHostName() const {
    std::string_view host = GetHost();
    // The size check comes first because front() and back() need a non-empty view.
    if (host.size() > 1 && host.front() == '[' && host.back() == ']') {
        return host.substr(1, host.size() - 2);
    }
    return host;
}

std::uint32_t URLInfo::GetPort() const {
    if (!HasPort()) throw NoPortError();
    std::uint32_t port = 0;
    if (TryParseDecimalUInt32(Range(portColon_ + 1, AuthorityEnd()), port) != NumeralStatus::Ok) {
        throw InvalidPortNumber();
    }
    return port;
}

std::string_view URLInfo::GetPath() const {
    if (pathStart_ != nullptr) return Range(pathStart_, PathEnd());
    if (!HasAuthority() && SchemeSpecificStart() < PathEnd()) {
        return Range(SchemeSpecificStart(), PathEnd());
    }
    throw NoPathError();
}

std::string_view URLInfo::GetQuery() const {
    if (!HasQuery()) throw NoQueryError();
    return Range(queryMark_ + 1, fragmentMark_ != nullptr ? fragmentMark_ : end_);
}

std::string_view URLInfo::GetFragment() const {
    if (!HasFragment()) throw NoFragmentError();
    return Range(fragmentMark_ + 1, end_);
}
