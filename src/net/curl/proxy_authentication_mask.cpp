/*
 * Splits the list at its commas, joins the libcurl bits of the known names, then applies the
 * empty-list default and the FIPS filter, in that order, before requiring that something is left.
 */
#include "net/curl/proxy_authentication_mask.h"

#include <curl/curl.h>

#include "foundation/log/requirement.h"
#include "foundation/text/ascii_case.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

unsigned long MethodBit(std::string_view name) {
    struct Method {
        std::string_view name;
        unsigned long bit;
    };
    static constexpr Method kMethods[] = {
        {"basic", CURLAUTH_BASIC},         {"digest", CURLAUTH_DIGEST},
        {"negotiate", CURLAUTH_NEGOTIATE}, {"ntlm", CURLAUTH_NTLM},
        {"digest_ie", CURLAUTH_DIGEST_IE},
    };
    for (const Method& method : kMethods)
        if (EqualIgnoringCase(name, method.name)) return method.bit;
    return 0;
}

}  // namespace

long ProxyAuthenticationMask(std::string_view methods, CryptoMode mode) {
    unsigned long mask = 0;
    bool anyPiece = false;
    while (!methods.empty()) {
        std::size_t comma = methods.find(',');
        std::string_view piece = TrimBlanks(methods.substr(0, comma));
        // Without a comma the piece was the whole rest, and the emptied view ends the loop.
        methods = comma == std::string_view::npos ? std::string_view() : methods.substr(comma + 1);
        if (piece.empty()) continue;
        // Set for unknown names too, so "kerberos" alone leaves an empty mask and fails below
        // instead of allowing every method.
        anyPiece = true;
        mask |= MethodBit(piece);
    }
    if (!anyPiece) mask = CURLAUTH_ANY;
    // Runs after the default, so an empty list loses its digest bit as well: -17 becomes -19.
    if (mode == CryptoMode::FIPS) mask &= ~(CURLAUTH_DIGEST | CURLAUTH_DIGEST_IE);
    long filteredAuth = static_cast<long>(mask);
    FERRIO_REQUIRE(filteredAuth != static_cast<long>(CURLAUTH_NONE));
    return filteredAuth;
}
