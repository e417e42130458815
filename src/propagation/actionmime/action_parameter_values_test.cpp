/*
 * Checks how action parameter values are encoded, quoted and encrypted. A table drives the
 * encoding, including a character that the target encoding cannot hold, and literal comparisons
 * cover the quoting. For a secure value the test splits off the base64 text and decrypts it with
 * OpenSSL directly, through Decrypt, so the result is compared with the original bytes and not
 * with a fixed ciphertext.
 */
#include "propagation/actionmime/action_parameter_values.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <typeinfo>

#include "crypto/startup/crypto_startup.h"
#include "data/settings/setting_obscuring.h"
#include "foundation/base/icu_result.h"

namespace {

// `text` is UTF-8, and `expected` is its escaped form in `encoding`. A null `error` means success;
// otherwise it is the type that must be thrown, and `expected` is not looked at.
struct EncodingCase {
    std::string text;
    std::string encoding;
    std::string expected;
    const std::type_info* error;
};

TEST(ActionParameterValuesTest, EncodesEverythingThatCouldSplitTheValueOrIsNotPrintable) {
    // The same "é" gives "%c3%a9" in UTF-8 and "%e9" in ISO-8859-1, which shows that conversion
    // comes before escaping. The euro sign has no place in ISO-8859-1 and must throw, not be
    // replaced.
    const EncodingCase cases[] = {
        {"Patch & Reboot", "UTF-8", "Patch & Reboot", nullptr},
        {"say \"hi\"", "UTF-8", "say %22hi%22", nullptr},
        {"a=b", "UTF-8", "a%3db", nullptr},
        {"100%", "UTF-8", "100%25", nullptr},
        {"tab\there\r\n", "UTF-8", "tab%09here%0d%0a", nullptr},
        {"caf\xC3\xA9", "UTF-8", "caf%c3%a9", nullptr},
        {"caf\xC3\xA9", "ISO-8859-1", "caf%e9", nullptr},
        {"~{}|", "UTF-8", "~{}|", nullptr},
        {"", "UTF-8", "", nullptr},
        {"\xE2\x82\xAC", "ISO-8859-1", "", &typeid(CharacterSetResult)},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.text + " in " + c.encoding);
        const IANANamedTextEncoding encoding(c.encoding);
        if (c.error == nullptr) {
            EXPECT_EQ(EncodeActionParameterText(c.text, encoding), c.expected);
            continue;
        }
        try {
            (void)EncodeActionParameterText(c.text, encoding);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            // Compares the exact type of the exception, so a class derived from the expected one
            // fails as well.
            EXPECT_EQ(typeid(e), *c.error);
        }
    }
}

TEST(ActionParameterValuesTest, QuotesNameAndValueAroundTheEqualsSign) {
    EXPECT_EQ(MakeActionParameterValue("action issue date", "Tue, 03 Mar 2015 08:05:09 +0000"),
              "\"action issue date\"=\"Tue, 03 Mar 2015 08:05:09 +0000\"");
    EXPECT_EQ(MakeActionParameterValue("", ""), "\"\"=\"\"");
}

// Expects whole cipher blocks, with the key and vector they were encrypted with; a wrong length or
// padding shows up as a failed expectation on the last step.
std::string Decrypt(const std::string& sealed, const CipherParameters& cipher) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // Leaves room beyond the input because a decryption step may write up to one block more than
    // it is given. The surplus is cut off at the end.
    std::string plain(sealed.size() + 32, '\0');
    int length = 0;
    int last = 0;
    EXPECT_EQ(EVP_DecryptInit_ex(context, cipher.cipher, nullptr,
                                 reinterpret_cast<const unsigned char*>(cipher.key.data()),
                                 reinterpret_cast<const unsigned char*>(cipher.iv.data())),
              1);
    EXPECT_EQ(EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &length,
                                reinterpret_cast<const unsigned char*>(sealed.data()),
                                static_cast<int>(sealed.size())),
              1);
    EXPECT_EQ(EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(plain.data()) + length,
                                  &last),
              1);
    EVP_CIPHER_CTX_free(context);
    plain.resize(static_cast<std::size_t>(length + last));
    return plain;
}

// The name is escaped and stays readable, while the value is encrypted.
TEST(ActionParameterValuesTest, SecureValueDecryptsToTheValueInTheMessageEncoding) {
    InitializeCrypto(CryptoMode::Normal);
    const CipherParameters cipher{EVP_aes_128_cbc(), std::vector<char>(16, '\x11'),
                                  std::vector<char>(16, '\x22')};
    const std::string value = MakeSecureActionParameterValue(
        "pass=word", "s\xC3\xA9same", IANANamedTextEncoding("ISO-8859-1"), cipher);
    const std::string prefix = "\"pass%3dword\"=secure \"";
    ASSERT_EQ(value.substr(0, prefix.size()), prefix);
    ASSERT_EQ(value.back(), '"');
    // Drops the prefix and the closing quote, leaving the base64 text alone.
    const std::string base64 = value.substr(prefix.size(), value.size() - prefix.size() - 1);
    // A line break, space or quote would break the header field or end the value early. The "="
    // used as padding is allowed, as it stands inside the quotes.
    EXPECT_EQ(base64.find_first_of("\r\n \""), std::string::npos);
    // The single byte E9 in place of the two UTF-8 bytes shows that the value was converted before
    // it was encrypted.
    EXPECT_EQ(Decrypt(Base64DecodeText(base64), cipher), "s\xE9same");
}

}  // namespace
