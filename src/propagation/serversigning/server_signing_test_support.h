/*
 * Certificates() makes one set of certificates for the whole process, and the fixture stores its
 * site authority, so a derived test only adds the fields it needs. PEM turns certificates into the
 * text of a stored field, while the DER overloads turn certificates and stacks into byte strings
 * that can be compared. The fixture's database_ is opened before its constructor body runs, so the
 * SQL there acts on a database that is already open.
 */
#pragma once
// Shared by the tests of server signing and propagation runs: the server's certificates
// (a site authority in "SiteCertificate", a signing certificate and a companion for the
// same key issued by it, strays of another authority, a signer under a built-in
// registrar) and a server database fixture that stores them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crypto/holders/certificate_stack.h"
#include "propagation/userdata/signed_data_test_support.h"
#include "testing/server_database_fixture.h"
#include "testing/test_pki.h"

namespace server_signing_test_support {

using testing_support::TestCertificate;

struct SigningCertificates {
    TestCertificate siteAuthority;
    TestCertificate signer;
    TestCertificate companion;
    TestCertificate otherAuthority;
    TestCertificate stray1;
    TestCertificate stray2;
    TestCertificate builtInSigner;
    // An authority a built-in registrar issued, and a signer under it.
    TestCertificate registeredAuthority;
    TestCertificate registeredSigner;
};

// Made on first use and kept until the program ends, so raw X509 pointers taken from it stay valid
// through each test. The issuing order matters: an authority must exist before the certificates
// under it.
inline const SigningCertificates& Certificates() {
    static const SigningCertificates made = [] {
        using testing_support::CertificateRole;
        using testing_support::IssuePKICertificate;
        using testing_support::MakePKIRoot;
        SigningCertificates c;
        c.siteAuthority = MakePKIRoot({.subject = {{"CN", "Deployment Site Authority"}},
                                       .serialNumber = 0x301,
                                       .role = CertificateRole::Authority});
        c.signer = IssuePKICertificate(
            c.siteAuthority, {.subject = {{"CN", "Server Signing"}}, .serialNumber = 0x302});
        // Passing the signer's key makes this a second certificate for the same key, with its own
        // subject and serial number.
        c.companion = IssuePKICertificate(
            c.siteAuthority,
            {.subject = {{"CN", "Server Signing (legacy)"}}, .serialNumber = 0x303},
            c.signer.key.get());
        // Sets the key to the one the certificate was made for, so that certificate and key match.
        c.companion.key = testing_support::ShareKey(c.signer.key.get());
        c.otherAuthority = MakePKIRoot({.subject = {{"CN", "Other Authority"}},
                                        .serialNumber = 0x304,
                                        .role = CertificateRole::Authority});
        c.stray1 = IssuePKICertificate(c.otherAuthority,
                                       {.subject = {{"CN", "Stray 1"}}, .serialNumber = 0x305});
        c.stray2 = IssuePKICertificate(c.otherAuthority,
                                       {.subject = {{"CN", "Stray 2"}}, .serialNumber = 0x306});
        c.builtInSigner = IssuePKICertificate(
            testing_support::SharedContentAuthority().registrar1,
            {.subject = {{"CN", "Registered Server Signing"}}, .serialNumber = 0x307});
        c.registeredAuthority =
            IssuePKICertificate(testing_support::SharedContentAuthority().registrar1,
                                {.subject = {{"CN", "Registered Authority"}},
                                 .serialNumber = 0x308,
                                 .role = CertificateRole::Authority});
        // Two steps below registrar1, through registeredAuthority, whereas builtInSigner is issued
        // by registrar1 directly.
        c.registeredSigner =
            IssuePKICertificate(c.registeredAuthority,
                                {.subject = {{"CN", "Registered Signer"}}, .serialNumber = 0x309});
        return c;
    }();
    return made;
}

inline std::string DER(X509* certificate) { return testing_support::CertificateDER(certificate); }
inline std::string DER(const TestCertificate& certificate) {
    return DER(certificate.certificate.get());
}
// Keeps the order of the stack, so a comparison also checks which certificate comes first. A null
// stack gives an empty list, because sk_X509_num returns -1 for it.
inline std::vector<std::string> DER(const STACK_OF(X509) * stack) {
    std::vector<std::string> certificates;
    for (int i = 0; i < sk_X509_num(stack); ++i)
        certificates.push_back(DER(sk_X509_value(stack, i)));
    return certificates;
}

// Joins the PEM blocks in the given order. An empty list gives an empty text, so storing it makes
// a field that exists but holds no certificate.
inline std::string PEM(const std::vector<const TestCertificate*>& certificates) {
    std::string text;
    for (const TestCertificate* certificate : certificates)
        text += testing_support::CertificatePEM(certificate->certificate.get());
    return text;
}

enum class FieldState { Live, Deleted };

// Server 0 of a deployment whose "SiteCertificate" holds the site authority.
class ServerSigningTest : public testing_support::ServerDatabaseTest {
protected:
    ServerSigningTest() {
        // The server number 0 set here is the one in the field name ServerSigningCertificate_0
        // below.
        Sql("ALTER TABLE DBINFO ADD COLUMN ServerID smallint; UPDATE DBINFO SET ServerID = 0");
        StoreAdminField("SiteCertificate", PEM({&Certificates().siteAuthority}));
    }

    void StoreAdminField(const std::string& name, const std::string& contents,
                         FieldState state = FieldState::Live) {
        // Dollar quoting takes the contents literally, with line breaks and quotes, as long as
        // they do not contain $c$ themselves. This adds a row and replaces nothing, so a test that
        // stores a name twice must delete the first row.
        Sql("INSERT INTO ADMINFIELDS (FieldName, FieldContents, IsDeleted) VALUES ('" + name +
            "', $c$" + contents + "$c$, " + (state == FieldState::Deleted ? "1" : "0") + ")");
    }
    void StoreSigningCertificates(const std::vector<const TestCertificate*>& certificates,
                                  FieldState state = FieldState::Live) {
        StoreAdminField("ServerSigningCertificate_0", PEM(certificates), state);
    }

    // Declared before database_, so it is set up before the database is opened and outlives it.
    signed_data_test_support::BuiltInCertificates builtIn_;
    std::unique_ptr<ServerDatabase> database_ = Open();
};

}  // namespace server_signing_test_support
