/*
 * Checks the mask as a plain number for lists that leave a method, and the exception for lists
 * that leave none.
 */
#include "net/curl/proxy_authentication_mask.h"

#include <gtest/gtest.h>

#include "foundation/base/debuggable_exception.h"

namespace {

TEST(ProxyAuthenticationMaskTest, MethodListsGiveTheirMask) {
    struct Case {
        std::string_view methods;
        CryptoMode mode;
        long mask;
    };
    // The bits are basic 1, digest 2, negotiate 4, ntlm 8 and digest_ie 16, so "NTLM, Basic" is 1
    // + 8 = 9. As a signed long, -17 is every bit except 16, and -19 lacks 2 as well.
    const Case cases[] = {
        {"NTLM, Basic", CryptoMode::Normal, 9},
        {" basic ,, Digest,negotiate,\tntlm , DIGEST_IE", CryptoMode::Normal, 0x1f},
        {"", CryptoMode::Normal, -17},
        {" , ", CryptoMode::Normal, -17},
        {"", CryptoMode::FIPS, -19},
        {"Basic, Digest", CryptoMode::FIPS, 1},
        {"kerberos, basic", CryptoMode::Normal, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.methods);
        EXPECT_EQ(ProxyAuthenticationMask(c.methods, c.mode), c.mask);
    }
}

TEST(ProxyAuthenticationMaskTest, NoMethodLeftIsARequirementFailure) {
    const std::string_view lists[] = {"digest", "digest_ie, digest"};
    for (std::string_view methods : lists) {
        SCOPED_TRACE(methods);
        EXPECT_THROW(static_cast<void>(ProxyAuthenticationMask(methods, CryptoMode::FIPS)),
                     RequirementFailure);
    }
    // Fails outside FIPS mode too: an unknown name still counts as a piece, so the default does
    // not step in.
    EXPECT_THROW(static_cast<void>(ProxyAuthenticationMask("kerberos", CryptoMode::Normal)),
                 RequirementFailure);
}

}  // namespace
