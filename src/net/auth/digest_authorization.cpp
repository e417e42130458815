/*
 * Builds the Digest answer to a challenge: it cleans each input, hashes user data and request data
 * separately with MD5, and hashes both results with the nonce into the response. The cleaned
 * values go into the hashes and the header alike, since the server recomputes the response from
 * what it receives. The client nonce and its request count come from an object that the short
 * overload shares across the process, with a lock around the count.
 */
#include "net/auth/digest_authorization.h"

#include <initializer_list>

#include "crypto/digests/digest_registry.h"
#include "crypto/digests/hash_receiver.h"
#include "crypto/digests/random_bytes.h"
#include "foundation/base/number_text.h"
#include "foundation/text/ascii_case.h"
#include "net/auth/challenge_text.h"

namespace {

std::string_view CleanValue(std::string_view value) {
    // The line end is cut first, because a closing quote is found only as the last byte: "auth"
    // followed by CR LF becomes auth. It also keeps line breaks out of the header value.
    return StripOneQuotePair(CutAtLineEnd(value));
}

std::string Md5Hex(std::string_view text) {
    return HashBytes(text.data(), text.data() + text.size(),
                     DigestRegistryInstance().GetMD5Digest())
        .ToHexString();
}

std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) {
        // An empty part in the middle keeps its colons, so user u, an empty realm and password p
        // give u::p.
        if (!joined.empty()) joined += ':';
        joined += part;
    }
    return joined;
}

enum class Quoting { Quoted, Bare };

// Parameters follow "Digest " and each other with ", ".
void AppendParameter(std::string& answer, std::string_view name, std::string_view value,
                     Quoting quoting = Quoting::Quoted) {
    // A trailing blank means that nothing follows "Digest " yet. The answer must not be empty
    // here, as its last byte is read.
    if (answer.back() != ' ') answer += ", ";
    const std::string_view quote = quoting == Quoting::Quoted ? "\"" : "";
    answer.append(name).append("=").append(quote).append(value).append(quote);
}

}  // namespace

std::string DigestClientNonce::NextCount() {
    std::uint32_t count;
    {
        // The lock covers only the increment; each caller then formats its own copy, so two
        // threads don't get the same count.
        std::lock_guard lock(countLock_);
        count = ++count_;
    }
    return std::string(FormatHexUInt32(count, 8).view());
}

DigestClientNonce& ProcessDigestClientNonce() {
    // Initialised once, even when threads race here, so all later answers share one client nonce
    // and one rising count.
    static DigestClientNonce instance([] {
        std::uint32_t random = 0;
        FillRandomBytes(reinterpret_cast<char*>(&random), sizeof random);
        // The remainder keeps the number between 0 and 2147483646.
        return std::string(FormatHexUInt32(random % 2147483647u, 8).view());
    }());
    return instance;
}

std::string MakeDigestAuthorization(const DigestRequest& request, DigestClientNonce& clientNonce) {
    const std::string_view method = CleanValue(request.method);
    std::string_view target = CleanValue(request.target);
    // The query is dropped before hashing, so "/file.bin?x=1" is both digested and sent as
    // "/file.bin"; the two must agree.
    target = target.substr(0, target.find('?'));
    const std::string_view realm = CleanValue(request.realm);
    const std::string_view nonce = CleanValue(request.nonce);
    const std::string_view qop = CleanValue(request.qop);
    const std::string_view algorithm = CleanValue(request.algorithm);
    const std::string_view opaque = CleanValue(request.opaque);
    const std::string_view user = CleanValue(request.user);
    const std::string_view password = CleanValue(request.password);
    const std::string& cnonce = clientNonce.ClientNonce();

    std::string ha1 = Md5Hex(Joined({user, realm, password}));
    // The session variant hashes the first result again with both nonces, so it must follow the
    // plain hash.
    if (StartsWithIgnoringCase(algorithm, "MD5-sess")) ha1 = Md5Hex(Joined({ha1, nonce, cnonce}));
    // The requests answered here carry no body, so auth-int digests an empty one.
    const std::string ha2 = StartsWithIgnoringCase(qop, "auth-int")
                                ? Md5Hex(Joined({method, target, Md5Hex("")}))
                                : Md5Hex(Joined({method, target}));
    // Taken once and kept, because the same count has to appear in the hash and in nc. A number is
    // used up even when there is no qop and it isn't sent.
    const std::string count = clientNonce.NextCount();
    // The choice must match the parameters below: without a qop, neither count nor client nonce is
    // sent, so the response hash leaves them out too.
    const std::string response = qop.empty()
                                     ? Md5Hex(Joined({ha1, nonce, ha2}))
                                     : Md5Hex(Joined({ha1, nonce, count, cnonce, qop, ha2}));

    std::string answer = "Digest ";
    AppendParameter(answer, "username", user);
    AppendParameter(answer, "realm", realm);
    AppendParameter(answer, "uri", target);
    AppendParameter(answer, "nonce", nonce);
    if (!qop.empty()) {
        AppendParameter(answer, "qop", qop);
        // The count is the one parameter written without quotes.
        AppendParameter(answer, "nc", count, Quoting::Bare);
        AppendParameter(answer, "cnonce", cnonce);
    }
    // Algorithm and opaque are returned only when the challenge gave them a value.
    if (!algorithm.empty()) AppendParameter(answer, "algorithm", algorithm);
    if (!opaque.empty()) AppendParameter(answer, "opaque", opaque);
    AppendParameter(answer, "response", response);
    return answer;
}

std::string MakeDigestAuthorization(const DigestRequest& request) {
    return MakeDigestAuthorization(request, ProcessDigestClientNonce());
}
