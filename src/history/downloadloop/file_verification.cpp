/*
 * Checks the size first and then the single digest that the record's algorithm selects, and words
 * the first difference found.
 */
#include "history/downloadloop/file_verification.h"

#include "foundation/templates/message_template.h"
#include "foundation/text/ascii_case.h"

std::optional<std::string> FindDownloadMismatch(const DownloadedFileFacts& facts,
                                                std::uint64_t expectedSize,
                                                std::string_view algorithm,
                                                std::string_view expectedHash) {
    // Ends the check at once, so the digests are not looked at for a file of the wrong size.
    if (facts.size != expectedSize) {
        return std::string(
            FormatText(LiteralFormatText(
                           "Downloaded file does not match: size {got} instead of {expected}")
                           .Append(std::to_string(facts.size))
                           .Append(std::to_string(expectedSize)))
                .view());
    }
    // Stays null for an algorithm other than these two. That counts as a failed check, not as a
    // match: "md5" gives "cannot be checked: no md5 digest".
    const OpenSSLHashValue* digest = nullptr;
    if (EqualIgnoringCase(algorithm, "sha256")) digest = &facts.sha256;
    if (EqualIgnoringCase(algorithm, "sha1")) digest = &facts.sha1;
    if (digest == nullptr) {
        return std::string(
            FormatText(LiteralFormatText("Downloaded file cannot be checked: no {alg} digest")
                           .Append(algorithm))
                .view());
    }
    const std::string got = digest->ToHexString();
    // Hex digits match in either case, so a record written in upper case passes.
    if (EqualIgnoringCase(got, expectedHash)) return std::nullopt;
    return std::string(
        FormatText(
            LiteralFormatText("Downloaded file does not match: {alg} {got} instead of {expected}")
                .Append(algorithm)
                .Append(got)
                .Append(expectedHash))
            .view());
}
