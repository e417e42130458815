/*
 * Guards a body with HTTP Digest authentication. The route looks for an Authorization value,
 * splits it into parameters, compares those with the expected protection and recomputes the
 * response hash; a match yields the body, anything else a 401 with the challenge. Nothing is
 * remembered between requests: the nonce is the fixed one in DigestProtection, so each request is
 * judged by itself.
 */
#include "testing/digest_auth_route.h"

#include <openssl/evp.h>

#include <map>
#include <stdexcept>

#include "foundation/text/ascii_case.h"
#include "testing/content_server_state.h"
#include "testing/loopback_content_server.h"

namespace testing_support {

namespace testing_internal {

namespace {

std::string Md5Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("EVP_Digest(md5) failed");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

// The parameters after "Digest": name=value or name="value" (no escapes), comma-separated.
std::optional<std::map<std::string, std::string, std::less<>>> ReadParameters(
    std::string_view value) {
    // The scheme's 7 characters include the space, so parsing starts at index 7.
    if (value.size() < 7 || !EqualIgnoringCase(value.substr(0, 7), "Digest ")) return std::nullopt;
    std::map<std::string, std::string, std::less<>> parameters;
    std::size_t at = 7;
    while (at < value.size()) {
        // Skips the separators before a name; a trailing comma therefore ends the loop instead of
        // failing the parse.
        at = value.find_first_not_of(" ,", at);
        if (at == std::string_view::npos) break;
        const std::size_t equals = value.find('=', at);
        if (equals == std::string_view::npos) return std::nullopt;
        // Names are stored in lower case, so lookups must use lower-case names. Values keep their
        // case.
        const std::string name = LowerCaseCopy(value.substr(at, equals - at));
        std::size_t end;
        std::string parameter;
        if (equals + 1 < value.size() && value[equals + 1] == '"') {
            // A quoted value runs to the next quote and may contain commas. Stepping past that
            // quote leaves the position at the following separator.
            end = value.find('"', equals + 2);
            if (end == std::string_view::npos) return std::nullopt;
            parameter = value.substr(equals + 2, end - equals - 2);
            ++end;
        } else {
            // For the last parameter find gives npos, which min turns into the end of the text.
            end = std::min(value.find(',', equals + 1), value.size());
            parameter = value.substr(equals + 1, end - equals - 1);
        }
        // A repeated name rejects the whole value, as it would be unclear which one to judge.
        if (!parameters.emplace(name, parameter).second) return std::nullopt;
        at = end;
    }
    return parameters;
}

}  // namespace

// Empty qop and algorithm are left out, not sent as empty parameters. The strings go in unescaped,
// so they must not contain a double quote.
std::string DigestChallenge(const DigestProtection& protection) {
    std::string challenge = "Digest realm=\"" + protection.realm + "\"";
    if (!protection.qop.empty()) challenge += ", qop=\"" + protection.qop + "\"";
    challenge += ", nonce=\"" + protection.nonce + "\", opaque=\"" + protection.opaque + "\"";
    if (!protection.algorithm.empty()) challenge += ", algorithm=" + protection.algorithm;
    return challenge;
}

bool IsRightDigestAnswer(std::string_view authorization, std::string_view method,
                         std::string_view path, const DigestProtection& protection) {
    const auto parameters = ReadParameters(authorization);
    if (!parameters) return false;
    // A missing parameter reads as empty. With an empty algorithm in the protection, an answer
    // that names even "MD5" is therefore refused, since the fields below must match exactly.
    const auto get = [&](std::string_view name) -> std::string {
        const auto found = parameters->find(name);
        return found == parameters->end() ? std::string() : found->second;
    };
    if (get("username") != protection.user || get("realm") != protection.realm ||
        get("nonce") != protection.nonce || get("uri") != path ||
        get("opaque") != protection.opaque || get("qop") != protection.qop ||
        get("algorithm") != protection.algorithm) {
        return false;
    }
    std::string ha1 = Md5Hex(protection.user + ":" + protection.realm + ":" + protection.password);
    // The session variant hashes the first result again with both nonces, so here the client's
    // cnonce counts even without a qop.
    if (protection.algorithm == "MD5-sess") {
        ha1 = Md5Hex(ha1 + ":" + protection.nonce + ":" + get("cnonce"));
    }
    const std::string ha2 = Md5Hex(std::string(method) + ":" + std::string(path));
    // Without a qop the hash covers neither nonce count nor cnonce, so neither is required.
    if (protection.qop.empty()) {
        return get("response") == Md5Hex(ha1 + ":" + protection.nonce + ":" + ha2);
    }
    const std::string count = get("nc");
    // The count goes into the hash as text, so its form matters: "00000001" passes this check, "1"
    // does not.
    if (count.size() != 8 || get("cnonce").empty()) return false;
    return get("response") == Md5Hex(ha1 + ":" + protection.nonce + ":" + count + ":" +
                                     get("cnonce") + ":" + protection.qop + ":" + ha2);
}

Route DigestAuthRoute(DigestProtection protection, std::string body) {
    // The route owns its protection and body, because it is called long after this function
    // returns.
    return [protection = std::move(protection), body = std::move(body)](
               const RecordedRequest& request, ConnectionEnd requested) {
        const std::string_view target = request.target;
        // The query is cut off before judging: "/a?q=1" is checked as "/a", and the uri parameter
        // must equal that. Without a query, find gives npos and the whole target stays.
        const std::string_view path = target.substr(0, target.find('?'));
        const std::optional<std::string> authorization =
            FindField(request.headers, "Authorization");
        if (authorization &&
            IsRightDigestAnswer(*authorization, request.method, path, protection)) {
            // Handing the request on to BytesRoute leaves gzip, head and connection handling to
            // it, for the body and the refusal alike.
            return BytesRoute(body, {})(request, requested);
        }
        ResponseOptions refusal{
            .status = 401,
            .contentType = "text/plain",
            .extraHeaders = {{"WWW-Authenticate", DigestChallenge(protection)}}};
        return BytesRoute("401 Unauthorized", std::move(refusal))(request, requested);
    };
}

}  // namespace testing_internal

void LoopbackContentServer::ServeDigestProtected(std::string path, DigestProtection protection,
                                                 std::string body) {
    // Replaces a route already registered at the path.
    state_->SetRoute(std::move(path),
                     testing_internal::DigestAuthRoute(std::move(protection), std::move(body)));
}

}  // namespace testing_support
