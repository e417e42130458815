#pragma once
// URLInfo: a read-only parse of a URL text into the positions of its parts (scheme,
// authority with user info, host and port, path, query, fragment). It never copies nor
// decodes: every accessor returns a view into the caller's text, which must stay alive
// and unchanged while the URLInfo is used. Scanning never fails; asking for a part the
// text lacks throws the matching InvalidURLInfoUse subclass.

#include <cstdint>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

class InvalidURLInfoUse : public ExceptionPL {
public:
    explicit InvalidURLInfoUse(std::string_view message) : ExceptionPL(UTF8Message{message}) {}
};

class NoSchemeError : public InvalidURLInfoUse {
public:
    NoSchemeError() : InvalidURLInfoUse("URLInfo: Attempt to use missing Scheme.") {}
};
class NoAuthorityError : public InvalidURLInfoUse {
public:
    NoAuthorityError() : InvalidURLInfoUse("URLInfo: Attempt to use missing Authority.") {}
};
class NoUserInfoError : public InvalidURLInfoUse {
public:
    NoUserInfoError() : InvalidURLInfoUse("URLInfo: Attempt to use missing UserInfo.") {}
};
class NoHostError : public InvalidURLInfoUse {
public:
    NoHostError() : InvalidURLInfoUse("URLInfo: Attempt to use missing Host.") {}
};
class NoPortError : public InvalidURLInfoUse {
public:
    NoPortError() : InvalidURLInfoUse("URLInfo: Attempt to use missing Port.") {}
};
class InvalidPortNumber : public InvalidURLInfoUse {
public:
    InvalidPortNumber() : InvalidURLInfoUse("URLInfo: Invalid port number.") {}
};
class NoPathError : public InvalidURLInfoUse {
public:
    NoPathError() : InvalidURLInfoUse("URLInfo: Attempt to use missing Path.") {}
};
class NoQueryError : public InvalidURLInfoUse {
public:
    NoQueryError() : InvalidURLInfoUse("URLInfo: Attempt to use missing Query.") {}
};
class NoFragmentError : public InvalidURLInfoUse {
public:
    NoFragmentError() : InvalidURLInfoUse("URLInfo: Attempt to use missing Fragment.") {}
};

class URLInfoNonAscii : public DebuggableException {};

class URLInfo {
public:
    // Accepts any bytes.
    explicit URLInfo(std::string_view text);
    URLInfo(const char* begin, const char* end) : URLInfo(std::string_view(begin, end - begin)) {}
    // Throws URLInfoNonAscii when a byte is 128 or above.
    static URLInfo FromASCII(std::string_view text);

    bool HasScheme() const { return schemeColon_ != nullptr; }
    bool HasAuthority() const { return authorityStart_ != nullptr; }
    bool HasUserInfo() const { return userInfoEnd_ != nullptr; }
    bool HasQuery() const { return queryMark_ != nullptr; }
    bool HasFragment() const { return fragmentMark_ != nullptr; }
    // A scheme followed by text that has neither an authority nor a rooted path.
    bool IsOpaque() const { return HasScheme() && !HasAuthority() && pathStart_ == nullptr; }
    // True for a rooted path; false for an authority without one; otherwise whether
    // anything stands between the scheme (or the start) and the query or fragment.
    bool HasPath() const;
    bool HasPort() const;

    std::string_view GetScheme() const;
    // From after the scheme's ":" to the fragment's "#" or the end.
    std::string_view GetSchemeSpecificPart() const;
    std::string_view GetTextAfterScheme() const { return GetSchemeSpecificPart(); }
    std::string_view GetAuthority() const;
    std::string_view GetUserInfo() const;
    // An IPv6 literal keeps its brackets here; GetHostName drops them.
    std::string_view GetHost() const;
    std::string_view GetHostName() const;
    // Digits only, at most 4294967295; no default port, no range check below that.
    std::uint32_t GetPort() const;
    std::string_view GetPath() const;
    std::string_view GetQuery() const;
    std::string_view GetFragment() const;
    std::string_view GetText() const { return std::string_view(begin_, end_ - begin_); }

private:
    void Scan();
    const char* AuthorityEnd() const;
    const char* PathEnd() const;
    const char* SchemeSpecificStart() const { return HasScheme() ? schemeColon_ + 1 : begin_; }
    static std::string_view Range(const char* begin, const char* end) {
        return std::string_view(begin, static_cast<std::size_t>(end - begin));
    }

    const char* begin_;
    const char* end_;
    const char* schemeColon_ = nullptr;
    const char* authorityStart_ = nullptr;
    const char* userInfoEnd_ = nullptr;
    const char* portColon_ = nullptr;
    const char* pathStart_ = nullptr;
    const char* queryMark_ = nullptr;
    const char* fragmentMark_ = nullptr;
};
