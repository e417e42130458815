/*
 * Decides whether one hash argument replaces the one chosen so far, by its algorithm's place in
 * the caller's list. The hash value itself is not examined here.
 */
#include "language/downloads/hash_argument_choice.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include "data/codecs/hash_algorithm_names.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/text_operations.h"

bool IsUsableHashAlgorithm(std::string_view name) {
    // The library wants a terminated string, which a view does not promise.
    const std::string text(name);
    if (EVP_get_digestbyname(text.c_str()) == nullptr) {
        // An unknown name is an answer, not a failure to report later.
        ERR_clear_error();
        return false;
    }
    return IsKnownHashAlgorithmName(name);
}

bool SelectHashArgument(const std::vector<std::string>& list, std::string_view text,
                        HashPreference preference, std::size_t& best) {
    // Without a colon the whole text is the algorithm, so a bare key such as "sha256" works too.
    const std::string_view algorithm = TrimWhitespace(text.substr(0, text.find(':')));
    if (algorithm.empty()) return false;
    std::size_t index = 0;
    while (index < list.size() && !EqualIgnoringCase(list[index], algorithm)) ++index;
    if (index == list.size()) return false;
    // With the list {sha256, sha1} and FirstAlgorithm, sha1 (1) is taken, then sha256 (0), then
    // sha1 is refused. LatestAlgorithm accepts an equal index, so a repeated algorithm replaces
    // the earlier one.
    const bool favoured =
        preference == HashPreference::FirstAlgorithm ? index < best : index >= best;
    if (!favoured || !IsUsableHashAlgorithm(algorithm)) return false;
    best = index;
    return true;
}
