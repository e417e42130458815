#pragma once
// The checks a payload file entry (URL, size, hash algorithm, hash) must pass before it
// may enter the URL map: the hash ends up in cache and job file names, so only the
// hexadecimal digest of a known algorithm, of that algorithm's length, is usable.
// Shared by the script extraction and the file-list reading. Pure; any thread.

#include <string_view>

// Why an entry cannot be downloaded, checked in this order.
enum class FileEntryProblem { None, NoUrl, NoSizeOrHash, BadHash };

// An even number of hexadecimal digits (either case); the empty text passes.
[[nodiscard]] bool IsHexDigestText(std::string_view text);

// The hash is the digest of the algorithm ("sha1" 40 digits, "sha256" 64, md5, sha224,
// sha384, sha512), digits and algorithm name in either ASCII case.
[[nodiscard]] bool IsUsableFileDigest(std::string_view algorithm, std::string_view hash);

[[nodiscard]] FileEntryProblem CheckFileEntry(std::string_view url, std::string_view size,
                                              std::string_view algorithm, std::string_view hash);
