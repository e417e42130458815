#pragma once
// Checks of the arguments of download statements. Each throws its ActionSyntaxError
// subclass with the given line; nothing else. Stateless.

#include <cstdint>
#include <string_view>

// Empty, or ASCII letters, digits, "_", "." and "-" not beginning with ".":
// else DownloadNameError.
void ValidateDownloadName(std::string_view name, std::uint32_t line);
// Empty, "null", or a plain unsigned 64-bit decimal, after an optional "size:":
// else PrefetchCommandSyntaxError.
void ValidateSizeArgument(std::string_view size, std::uint32_t line);
// "algorithm:value" whose value is exactly the hexadecimal digest of the algorithm
// (either case), since the value later becomes part of file names: else
// HashArgumentInvalid. An algorithm with no known digest length is refused too.
void ValidateHashValue(std::string_view hash, std::uint32_t line);
