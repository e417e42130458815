#pragma once
// Random bytes from OpenSSL's generator, for nonces and keys. Throws RAND_bytesFailed
// when the generator fails; the buffer's contents are then not to be used. Any thread.

#include <cstddef>
#include <vector>

void FillRandomBytes(char* buffer, std::size_t count);
[[nodiscard]] std::vector<char> MakeRandomBytes(std::size_t count);
