/*
 * Fills memory with OpenSSL's random bytes; the vector form allocates and then runs the same
 * filling loop, so both fail with the same exception.
 */
#include "crypto/digests/random_bytes.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "crypto/errors/openssl_error_family.h"

void FillRandomBytes(char* buffer, std::size_t count) {
    // RAND_bytes counts in int: a larger buffer is filled in pieces.
    while (count > 0) {
        const std::size_t piece = std::min<std::size_t>(count, INT_MAX);
        // Only 1 means success: RAND_bytes reports failure as 0 or -1.
        if (RAND_bytes(reinterpret_cast<unsigned char*>(buffer), static_cast<int>(piece)) != 1) {
            throw RAND_bytesFailed();
        }
        buffer += piece;
        count -= piece;
    }
}

std::vector<char> MakeRandomBytes(std::size_t count) {
    std::vector<char> bytes(count);
    FillRandomBytes(bytes.data(), count);
    return bytes;
}
