/*
 * Builds a PropagationContext from the fixture's database, a site set and the sealed key file, and
 * checks what it hands back. The base fixture has stored the masthead, the signing certificate and
 * the sealed key before a test body starts, so a test changes just the rows or the key file it is
 * about and then constructs the context. A deleted admin field and a key sealed elsewhere are both
 * expected to throw from the constructor, not from a later getter.
 */
#include "propagation/propagationrun/propagation_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors/windows_error.h"
#include "propagation/propagationrun/propagation_run_test_support.h"
#include "serverdb/adminfields/admin_fields.h"

namespace {

using namespace propagation_run_test_support;
using server_signing_test_support::DER;
using server_signing_test_support::TestCertificate;

class PropagationContextTest : public PropagationRunTest {
protected:
    // Stores the certificate in CERTIFICATES under its own subject.
    void StoreCertificate(const TestCertificate& certificate) {
        // X509_NAME_oneline writes at most the given size including the ending null, so a subject
        // longer than 2048 characters would be cut short.
        char subject[2049] = {};
        X509_NAME_oneline(X509_get_subject_name(certificate.certificate.get()), subject,
                          sizeof subject);
        std::string hex;
        // Each byte becomes two digits, high half first, as PostgreSQL's hex decoding expects:
        // 0x3A gives "3a".
        for (unsigned char byte : DER(certificate)) {
            static constexpr char kDigits[] = "0123456789abcdef";
            hex += {kDigits[byte >> 4], kDigits[byte & 0x0F]};
        }
        // The dollar quotes let a subject contain apostrophes without escaping.
        Sql(std::string("INSERT INTO CERTIFICATES (Subject, Certificate) VALUES ($s$") + subject +
            "$s$, decode('" + hex + "', 'hex'))");
    }

    // Stays empty: the tests use it as a constructor argument and for its address.
    PropagationSet sites_;
};

TEST_F(PropagationContextTest, HoldsTheMastheadSigningMaterialAndIssueTime) {
    // The two clock readings bracket the construction, so the issue time can be checked without
    // knowing its exact value.
    const DateTime before = DateTime::CurrentUTC();
    PropagationContext context(*database_, sites_, keyFile_, AdminFieldStates::NotDeleted);
    const DateTime after = DateTime::CurrentUTC();

    EXPECT_EQ(std::string(context.GetActionSiteMasthead().text.view()),
              std::string(signed_data_test_support::ActionSiteMasthead().text.view()));
    const SigningMaterial material = context.GetSigningMaterial();
    // EVP_PKEY_eq returns 1 for a match and may return a negative value for keys it cannot
    // compare, so the result is not tested as a plain truth value.
    EXPECT_EQ(EVP_PKEY_eq(material.key, Certificates().signer.key.get()), 1);
    EXPECT_EQ(DER(material.certificate), DER(Certificates().signer));
    EXPECT_EQ(sk_X509_num(material.chain), 0);
    // Phrased as "not later than", so equal readings pass when the clock has not moved.
    EXPECT_FALSE(before.SecondsSince(context.GetIssueTime()) > 0);
    EXPECT_FALSE(context.GetIssueTime().SecondsSince(after) > 0);
    EXPECT_EQ(context.GetIssueTime().zone.seconds, 0);
    // Comparing addresses shows that the context refers to the caller's set and database instead
    // of copies.
    EXPECT_EQ(&context.GetSites(), &sites_);
    EXPECT_EQ(&context.GetDatabase(), database_.get());
    EXPECT_FALSE(context.GetStatusUpdater().HasError());
}

TEST_F(PropagationContextTest, ChainIsTheStoredIssuerOrTheSiteCertificates) {
    const auto& c = Certificates();
    struct Case {
        const char* name;
        const TestCertificate& signer;
        // Null leaves CERTIFICATES empty for the row.
        const TestCertificate* stored;
        std::vector<std::string> chain;
    };
    // In the last row the signer's own issuer is stored, yet the expected chain holds the site
    // authority in its place.
    const std::vector<Case> cases = {
        {"issuer not stored", c.signer, nullptr, {}},
        {"issuer stored", c.signer, &c.siteAuthority, {DER(c.siteAuthority)}},
        {"stored issuer from a built-in registrar",
         c.registeredSigner,
         &c.registeredAuthority,
         {DER(c.siteAuthority)}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one database, so what the previous row stored must go before this row's
        // certificates are added.
        Sql("DELETE FROM CERTIFICATES; DELETE FROM ADMINFIELDS "
            "WHERE FieldName = 'ServerSigningCertificate_0'");
        if (row.stored) StoreCertificate(*row.stored);
        StoreSigningCertificates({&row.signer});
        // The key file still holds the previous key, so it is sealed again to match this row's
        // signer.
        SealKeyFile(testing_support::PrivateKeyPEM(row.signer.key.get()));
        PropagationContext context(*database_, sites_, keyFile_, AdminFieldStates::NotDeleted);
        EXPECT_EQ(server_signing_test_support::DER(context.GetSigningMaterial().chain), row.chain);
    }
}

TEST_F(PropagationContextTest, DeletedFieldsServeOnlyARunThatAsksForAnyState) {
    Sql("UPDATE ADMINFIELDS SET IsDeleted = 1 "
        "WHERE FieldName IN ('Masthead', 'ServerSigningCertificate_0')");
    // The rows still exist and are merely marked deleted, which is enough for NotDeleted to find
    // no field.
    EXPECT_THROW(PropagationContext(*database_, sites_, keyFile_, AdminFieldStates::NotDeleted),
                 NoSuchAdminFieldException);
    const PropagationContext context(*database_, sites_, keyFile_, AdminFieldStates::Any);
    EXPECT_EQ(DER(context.GetSigningMaterial().certificate), DER(Certificates().signer));
}

TEST_F(PropagationContextTest, AKeySealedOnAnotherMachineFailsTheRun) {
    {
        // The override is confined to this block, so the file is sealed under one machine key and
        // opened under another.
        const testing_support::ScopedEnvironment otherMachine(
            "FERRIO_MACHINE_KEY", (storage_.Path() / "other.machine.key").string().c_str());
        SealKeyFile(testing_support::PrivateKeyPEM(Certificates().signer.key.get()));
    }
    try {
        const PropagationContext context(*database_, sites_, keyFile_,
                                         AdminFieldStates::NotDeleted);
        // Reached only if the constructor did not throw; without it the test would pass in that
        // case.
        ADD_FAILURE() << "made";
    } catch (const Windows::Error& error) {
        EXPECT_EQ(error.GetErrorCode(), 13);
    }
}

}  // namespace
