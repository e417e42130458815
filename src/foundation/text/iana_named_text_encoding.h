#pragma once
// IANANamedTextEncoding names a text encoding by its IANA charset name (at most 48
// bytes, case kept); a name longer than that throws ConstDataCapacityExceeded. It is
// also the encoding tag of NamedText, bytes labelled with their encoding. Two names
// denote the same encoding when EncodingsEqual: compared ignoring ASCII case after the
// US-ASCII and ISO-8859-1 aliases are mapped to their preferred names. Values.

#include <string_view>

#include "foundation/base/auto_ustring.h"
#include "foundation/base/const_data.h"
#include "foundation/base/debuggable_exception.h"

class IANANamedTextEncoding {
public:
    static constexpr std::size_t kMaximumLength = 48;

    IANANamedTextEncoding() = default;
    explicit IANANamedTextEncoding(std::string_view name) : name_(name) {}

    std::string_view Name() const { return name_.view(); }
    // NUL-terminated, for the converter library.
    const char* CName() const { return name_.c_str(); }

private:
    ConstData<kMaximumLength> name_;
};

using NamedText = AutoUString<IANANamedTextEncoding>;

// The name in lower case, or the preferred name of its alias ("latin1": "iso-8859-1").
IANANamedTextEncoding CanonicalEncodingName(const IANANamedTextEncoding& encoding);

bool EncodingsEqual(const IANANamedTextEncoding& a, const IANANamedTextEncoding& b);

// A text whose encoding is not UTF-8 holds bytes above 127 where UTF-8 is required.
class NamedNotIANAUTF8Encoding : public DebuggableException {};

// The bytes of a text known to be UTF-8: its encoding is UTF-8, or it is plain ASCII.
// Throws NamedNotIANAUTF8Encoding otherwise.
std::string_view ViewAsUTF8(const NamedText& text);
