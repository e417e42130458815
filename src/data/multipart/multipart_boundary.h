#pragma once
// Boundaries of multipart bodies that the system makes: 32 characters drawn from a
// 73-character alphabet by random bytes of the crypto library. A failing random
// generator raises RandomGeneratorFailed; an invalid boundary BadMultipartBoundary.

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"

// A boundary had to be 1 to 70 boundary characters, not ending in a space.
class BadMultipartBoundary : public DebuggableException {};

// The crypto library's random generator could not give random bytes.
class RandomGeneratorFailed : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

// Fills count bytes and returns 1, as the crypto library's RAND_bytes does.
using RandomSource = int (*)(unsigned char* bytes, int count);

// Letters, digits, space and ' ( ) + _ , - . / : = ? (RFC 2046), 1 to 70 of them, the
// last not a space.
bool IsValidBoundary(std::string_view boundary);

// Whether MakeBoundary adds random characters after the prefix.
enum class RandomSuffix { None, Added };

// The prefix, then (when Added) a space if there is a prefix and up to 32 random
// characters, as far as `capacity` bytes hold them. DataOverflow when the prefix, or the
// space after it, does not fit; BadMultipartBoundary when the result is not valid.
std::string MakeBoundary(std::size_t capacity, std::string_view prefix, RandomSuffix suffix,
                         RandomSource source = nullptr);
