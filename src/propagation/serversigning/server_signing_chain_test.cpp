/*
 * Stores lists of certificates as the server's companion field and compares, as DER bytes and in
 * order, the chains that SelectServerSigningChain and ReadSignerChain return for a signer. The
 * second test passes a signer under a built-in registrar, for which the stored companions must not
 * be used.
 */
#include "propagation/serversigning/server_signing_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "propagation/serversigning/server_signing_test_support.h"

namespace {

using namespace server_signing_test_support;

class ServerSigningChainTest : public ServerSigningTest {};

TEST_F(ServerSigningChainTest, UsesTheCompanionsOnlyWhenTheyBeginWithTheSigningCertificate) {
    const SigningCertificates& c = Certificates();
    struct Case {
        const char* name;
        std::vector<const TestCertificate*> listed;
        std::vector<std::string> chain;
    };
    // The strays come from an authority that the fixture does not store as the site certificate.
    // They are dropped before the first entry is compared, so a list of stray1, signer and
    // companion still begins with the signer.
    const std::vector<Case> cases = {
        {"companions begin with it", {&c.signer, &c.companion}, {DER(c.signer), DER(c.companion)}},
        {"after a removed stray",
         {&c.stray1, &c.signer, &c.companion},
         {DER(c.signer), DER(c.companion)}},
        {"companions begin with another", {&c.companion, &c.signer}, {DER(c.signer)}},
        {"no companion issued", {&c.stray1, &c.stray2}, {DER(c.signer)}},
        {"empty list", {}, {DER(c.signer)}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one database, so the previous row's list would otherwise stay beside this
        // one.
        Sql("DELETE FROM ADMINFIELDS WHERE FieldName = 'ServerSigningCertificate_0'");
        StoreSigningCertificates(row.listed);
        X509* signer = c.signer.certificate.get();
        EXPECT_EQ(DER(SelectServerSigningChain(*database_, signer).get()), row.chain);
        // The site authority issued this signer, not a registrar, so both functions must agree.
        EXPECT_EQ(DER(ReadSignerChain(*database_, signer).get()), row.chain);
    }
}

TEST_F(ServerSigningChainTest, ARegisteredSignerIsSentWithTheSiteCertificates) {
    const SigningCertificates& c = Certificates();
    StoreSigningCertificates({&c.signer, &c.companion});
    EXPECT_EQ(DER(ReadSignerChain(*database_, c.builtInSigner.certificate.get()).get()),
              (std::vector<std::string>{DER(c.siteAuthority)}));
}

}  // namespace
