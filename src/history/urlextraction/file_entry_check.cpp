/*
 * Judges the four texts of a file entry and returns the first problem met, so the digest is looked
 * at only once the URL, size and hash are known to be present.
 */
#include "history/urlextraction/file_entry_check.h"

#include "foundation/base/character_class.h"
#include "foundation/text/ascii_case.h"
#include "net/downloads/download_arguments.h"

bool IsHexDigestText(std::string_view text) {
    // Two digits make one byte, so "abc" fails here before a character is read.
    if (text.size() % 2 != 0) return false;
    const CharacterClass& hex = GetAsciiHexDigitSet();
    for (char c : text) {
        if (!hex.Contains(c)) return false;
    }
    return true;
}

bool IsUsableFileDigest(std::string_view algorithm, std::string_view hash) {
    // Lowering both texts first lets "SHA1" with upper-case digits pass.
    return IsHashOfAlgorithm(LowerCaseCopy(algorithm), LowerCaseCopy(hash));
}

FileEntryProblem CheckFileEntry(std::string_view url, std::string_view size,
                                std::string_view algorithm, std::string_view hash) {
    if (url.empty()) return FileEntryProblem::NoUrl;
    if (size.empty() || hash.empty()) return FileEntryProblem::NoSizeOrHash;
    if (!IsUsableFileDigest(algorithm, hash)) return FileEntryProblem::BadHash;
    return FileEntryProblem::None;
}
