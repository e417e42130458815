#pragma once
// The size and hash arguments of download statements ("size:1024", "sha256:ab12...")
// read into their normal forms, and the check that a hash text is the hexadecimal
// digest of its algorithm. Pure functions; any thread. Only the lower-casing library
// can throw (ICUResult).

#include <cstdint>
#include <string>
#include <string_view>

struct SizeArgument {
    // Decimal digits, or empty when no size was given; kept even when it does not parse.
    std::string text;
    std::uint64_t value = 0;
    bool parsed = false;
};

struct HashArgument {
    std::string hash;
    std::string algorithm;
    // Both the hash and the algorithm are non-empty.
    bool complete = false;
};

// Lower-cased and trimmed; a "size:" prefix is dropped and "size:null" or "size:" give
// the empty text. The value parses only from a plain unsigned 64-bit decimal numeral.
[[nodiscard]] SizeArgument ParseSizeArgument(std::string_view text);

// "algorithm:value", both lower-cased and untrimmed; a value of "null" is cleared. No
// ":", a ":" as the last byte or a second ":" leave both texts empty.
[[nodiscard]] HashArgument ParseHashArgument(std::string_view text);

// Whether the hash is exactly the lower-case hexadecimal digest length of the algorithm
// ("md5", "sha1", "sha224", "sha256", "sha384", "sha512"); false for any other name.
[[nodiscard]] bool IsHashOfAlgorithm(std::string_view algorithm, std::string_view hash);
