#pragma once
// Choosing among the hash arguments of one statement ("sha1:...", "sha256:..."): an
// argument is taken when its algorithm is in the list, usable, and favoured over the one
// taken so far. Stateless apart from the caller's `best`; any thread after
// InitializeCrypto.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

enum class HashPreference { LatestAlgorithm, FirstAlgorithm };

// Where `best` starts for each statement or item under the preference.
constexpr std::size_t HashChoiceStart(HashPreference preference) {
    return preference == HashPreference::FirstAlgorithm ? std::numeric_limits<std::size_t>::max()
                                                        : 0;
}

// The crypto library has a digest of that name and it is one Ferrio knows.
[[nodiscard]] bool IsUsableHashAlgorithm(std::string_view name);

// The algorithm is the text before the first ":", trimmed. With FirstAlgorithm its list
// index must be below `best`, else not below it; on success `best` becomes the index.
[[nodiscard]] bool SelectHashArgument(const std::vector<std::string>& list, std::string_view text,
                                      HashPreference preference, std::size_t& best);
