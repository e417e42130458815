/*
 * Compares the encryption with that of the openssl command-line program, byte for byte, for sizes
 * around the 16-byte block. The program must be installed, and exchanges its data with the test
 * through files in a scratch directory.
 */
#include "crypto/ciphers/encrypt_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "crypto/startup/crypto_startup.h"
#include "data/codecs/hex_codec.h"
#include "testing/child_process.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace {

// Key and IV have 16 bytes each, the lengths that AES-128 in CBC mode requires.
const CipherParameters kAES128{
    EVP_aes_128_cbc(),
    {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'},
    {'I', 'V', ' ', 'o', 'f', ' ', 's', 'i', 'x', 't', 'e', 'e', 'n', ' ', 'b', 'y'}};

std::string Hex(const std::vector<char>& bytes) {
    return HexEncodeBytes(bytes.data(), bytes.data() + bytes.size());
}

// What the openssl program makes of the same bytes with the same key and IV.
std::string OpenSSLProgramEncryption(const testing_support::ScratchDirectory& scratch,
                                     const std::string& plain) {
    const std::string input = scratch.Join("plain");
    testing_support::WriteBytes(input, plain);
    const std::string output = scratch.Join("encrypted");
    // The program takes key and IV in hexadecimal and pads by default, as the cipher under test
    // does.
    testing_support::RunProgramChecked({"openssl", "enc", "-aes-128-cbc", "-K", Hex(kAES128.key),
                                        "-iv", Hex(kAES128.iv), "-in", input, "-out", output});
    return testing_support::ReadBytes(output);
}

TEST(EncryptBytes, SameBytesAsTheOpenSSLProgram) {
    InitializeCrypto(CryptoMode::Normal);
    testing_support::ScratchDirectory scratch;
    // 15 bytes give 16, while 16 and 17 both give 32; 5000 bytes give 5008.
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 5000u}) {
        SCOPED_TRACE(size);
        std::string plain(size, '\0');
        // The pattern 7, 38, 69 and so on repeats after 256 bytes, so neighbouring blocks differ
        // and a swapped or repeated block would show.
        for (std::size_t i = 0; i < size; ++i) plain[i] = static_cast<char>(i * 31 + 7);
        const std::vector<char> encrypted =
            EncryptBytes(plain.data(), plain.data() + plain.size(), kAES128);
        // Padding always adds something: a whole block when the bytes fill their blocks.
        EXPECT_EQ(encrypted.size(), (size / 16 + 1) * 16);
        EXPECT_EQ(std::string(encrypted.begin(), encrypted.end()),
                  OpenSSLProgramEncryption(scratch, plain));
    }
}

}  // namespace
