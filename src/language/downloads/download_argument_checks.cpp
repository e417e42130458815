/*
 * Three independent checks that return quietly or throw with the caller's line. Names and sizes
 * may be empty; a hash may not, because its colon is required.
 */
#include "language/downloads/download_argument_checks.h"

#include "foundation/text/ascii_case.h"
#include "foundation/text/numerals.h"
#include "language/actions/action_syntax_errors.h"
#include "net/downloads/download_arguments.h"

namespace {

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

}  // namespace

void ValidateDownloadName(std::string_view name, std::uint32_t line) {
    if (name.empty()) return;
    // With no leading period, "." and ".." are refused here; a "/" is refused by the loop below.
    if (name.front() == '.') throw DownloadNameError(line);
    for (char c : name) {
        if (!IsNameCharacter(c)) throw DownloadNameError(line);
    }
}

void ValidateSizeArgument(std::string_view size, std::uint32_t line) {
    if (size.empty()) return;
    // The prefix is matched in lower case only: "Size:1" reaches the number scan whole and is
    // refused.
    if (size.starts_with("size:")) size.remove_prefix(5);
    if (size == "null") return;
    std::uint64_t value = 0;
    if (ScanDecimalUInt64(size, value) != NumeralStatus::Ok) throw PrefetchCommandSyntaxError(line);
}

void ValidateHashValue(std::string_view hash, std::uint32_t line) {
    const std::size_t colon = hash.find(':');
    if (colon == std::string_view::npos) throw HashArgumentInvalid(line);
    // Both halves are lowered before the comparison, and a second colon would stay in the value.
    if (!IsHashOfAlgorithm(LowerCaseCopy(hash.substr(0, colon)),
                           LowerCaseCopy(hash.substr(colon + 1))))
        throw HashArgumentInvalid(line);
}
