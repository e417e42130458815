/*
 * Runs one table of algorithm and hash texts through MakeHashValue and checks how each row ends:
 * with a digest, with an absent value or with an exception of the named type.
 */
#include "history/filechecks/hash_value_making.h"

#include <gtest/gtest.h>
#include <openssl/obj_mac.h>

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "data/codecs/hex_codec.h"
#include "foundation/text/ascii_case.h"
#include "testing/test_digests.h"

namespace {

using testing_support::kSha1;

TEST(MakeHashValueTest, DecodesUsableHashesAndRefusesTheRest) {
    InitializeCrypto(CryptoMode::Normal);
    struct Case {
        const char* name;
        std::string algorithm;
        std::string hash;
        int nid = 0;  // 0: absent
        const std::type_info* error = nullptr;
    };
    // 129 digits fill 64 bytes and leave one digit without a partner, which is raised as a bad
    // digit; 130 digits make a 65th byte and overflow.
    const std::vector<Case> cases = {
        {"sha1", "sha1", kSha1, NID_sha1},
        {"upper-case name and digits", "SHA1", "A94A8FE5CCB19BA61C4C0873D391E987982FBBD3",
         NID_sha1},
        {"64 bytes", "sha512", std::string(128, 'f'), NID_sha512},
        {"no algorithm", "", kSha1},
        {"no hash", "sha256", ""},
        {"a path", "sha1", "../x", 0, &typeid(InvalidHexDigit)},
        {"odd length", "sha1", kSha1.substr(1), 0, &typeid(InvalidHexDigit)},
        {"odd length past 64 bytes", "sha512", std::string(129, 'f'), 0, &typeid(InvalidHexDigit)},
        {"65 bytes", "sha512", std::string(130, 'f'), 0, &typeid(DataOverflow)},
        {"unknown algorithm", "md4", kSha1, 0, &typeid(OpenSSLBadHashValueAlgorithm)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            const NullOr<OpenSSLHashValue> value = MakeHashValue(row.algorithm, row.hash);
            // Reached only when nothing was thrown, so a row that names an error fails here.
            ASSERT_EQ(row.error, nullptr) << "nothing raised";
            ASSERT_EQ(value.has_value(), row.nid != 0);
            if (!value) continue;
            EXPECT_EQ(value->GetAlgorithmNID(), row.nid);
            // The digest prints in lower case, so the upper-case row has to be folded before
            // comparing.
            EXPECT_EQ(value->ToHexString(), LowerCaseCopy(row.hash));
        } catch (const std::exception& error) {
            ASSERT_NE(row.error, nullptr) << typeid(error).name();
            // typeid looks at the thrown object itself, so a class derived from the expected one
            // would not pass.
            EXPECT_EQ(typeid(error), *row.error);
        }
    }
}

}  // namespace
