/*
 * Decides whether two charset names mean the same encoding and whether a labelled text can be
 * viewed as UTF-8. CanonicalEncodingName lowers a name and looks it up in kAliases, and
 * EncodingsEqual compares two such results. ViewAsUTF8 asks that of the label first and scans the
 * bytes just for other labels.
 */
#include "foundation/text/iana_named_text_encoding.h"

#include <algorithm>
#include <string>

#include "foundation/text/ascii_case.h"

namespace {

struct Alias {
    std::string_view key;
    std::string_view canonical;
};

// The IANA registry's aliases of US-ASCII and ISO-8859-1 (and "ascii"), in lower case,
// sorted byte-wise for the search by halves.
constexpr Alias kAliases[] = {
    {"ansi_x3.4-1968", "us-ascii"},
    {"ansi_x3.4-1986", "us-ascii"},
    {"ascii", "us-ascii"},
    {"cp367", "us-ascii"},
    {"cp819", "iso-8859-1"},
    {"csascii", "us-ascii"},
    {"csisolatin1", "iso-8859-1"},
    {"ibm367", "us-ascii"},
    {"ibm819", "iso-8859-1"},
    {"iso-ir-100", "iso-8859-1"},
    {"iso-ir-6", "us-ascii"},
    {"iso646-us", "us-ascii"},
    {"iso_646.irv:1991", "us-ascii"},
    {"iso_8859-1", "iso-8859-1"},
    {"iso_8859-1:1987", "iso-8859-1"},
    {"l1", "iso-8859-1"},
    {"latin1", "iso-8859-1"},
    {"us", "us-ascii"},
};

}  // namespace

IANANamedTextEncoding CanonicalEncodingName(const IANANamedTextEncoding& encoding) {
    std::string lowered = LowerCaseCopy(encoding.Name());
    // lower_bound finds the first key not below the name, which need not be the name: "latin2"
    // lands on "us". Hence the equality test after it.
    const Alias* found = std::lower_bound(
        std::begin(kAliases), std::end(kAliases), lowered,
        [](const Alias& alias, const std::string& key) { return alias.key < key; });
    if (found != std::end(kAliases) && found->key == lowered) {
        return IANANamedTextEncoding(found->canonical);
    }
    // An unlisted name is no error; it stands for itself in lower case.
    return IANANamedTextEncoding(lowered);
}

bool EncodingsEqual(const IANANamedTextEncoding& a, const IANANamedTextEncoding& b) {
    // Canonical names are already in lower case, so byte equality ignores ASCII case.
    return CanonicalEncodingName(a).Name() == CanonicalEncodingName(b).Name();
}

std::string_view ViewAsUTF8(const NamedText& text) {
    std::string_view bytes = text.view();
    // "UTF8" without the hyphen is not in kAliases, so such a text passes only if it is ASCII.
    if (EncodingsEqual(text.Encoding(), IANANamedTextEncoding("UTF-8"))) return bytes;
    for (char c : bytes) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // slip through.
        if (static_cast<unsigned char>(c) >= 0x80) throw NamedNotIANAUTF8Encoding();
    }
    return bytes;
}
