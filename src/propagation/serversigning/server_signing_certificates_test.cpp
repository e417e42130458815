/*
 * Checks the field name, the readers' treatment of deleted, absent, empty and unreadable fields,
 * and the filter by issuer. The tests change DBINFO and ADMINFIELDS directly with SQL between
 * reads on one open connection, so each read must query the database again. Certificates are
 * compared as DER, in field order.
 */
#include "propagation/serversigning/server_signing_certificates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/errors/openssl_error_family.h"
#include "propagation/serversigning/server_signing_test_support.h"
#include "serverdb/adminfields/admin_fields.h"
#include "serverdb/errors/odbc_exceptions.h"

namespace {

using namespace server_signing_test_support;

class ServerSigningCertificatesTest : public ServerSigningTest {};

TEST_F(ServerSigningCertificatesTest, FieldNameCarriesTheServerIdInDecimal) {
    // 0 and 255 are the ends of the one-byte range; the name carries the number without padding.
    const struct {
        const char* serverId;
        const char* name;
    } cases[] = {
        {"0", "ServerSigningCertificate_0"},
        {"7", "ServerSigningCertificate_7"},
        {"255", "ServerSigningCertificate_255"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.serverId);
        Sql(std::string("UPDATE DBINFO SET ServerID = ") + row.serverId);
        EXPECT_EQ(ServerSigningCertificateFieldName(*database_), row.name);
    }
    Sql("DELETE FROM DBINFO");
    EXPECT_THROW((void)ServerSigningCertificateFieldName(*database_), NothingReturnedFromQuery);
}

TEST_F(ServerSigningCertificatesTest, ReadsTheSigningCertificateByDeletedState) {
    const SigningCertificates& c = Certificates();
    // With the field marked deleted the three readers part ways: one throws, one still returns the
    // first certificate, and the list is empty.
    StoreSigningCertificates({&c.signer, &c.companion}, FieldState::Deleted);
    EXPECT_THROW((void)ReadServerSigningCertificate(*database_), NoSuchAdminFieldException);
    EXPECT_EQ(DER(ReadServerSigningCertificateAnyState(*database_).get()), DER(c.signer));
    EXPECT_EQ(ReadServerSigningCertificateList(*database_).Count(), 0);

    // Clears the mark without touching the text, so the same two certificates become visible to
    // the ordinary readers.
    Sql("UPDATE ADMINFIELDS SET IsDeleted = 0");
    EXPECT_EQ(DER(ReadServerSigningCertificate(*database_).get()), DER(c.signer));
    EXPECT_EQ(DER(ReadServerSigningCertificateList(*database_).get()),
              (std::vector<std::string>{DER(c.signer), DER(c.companion)}));

    // Text that is present but holds no certificate is an error even for the list reader, unlike
    // empty text. The update names field 0, so it takes effect only while the server's ID is 0.
    Sql("UPDATE ADMINFIELDS SET FieldContents = 'no certificate here' "
        "WHERE FieldName = 'ServerSigningCertificate_0'");
    EXPECT_THROW((void)ReadServerSigningCertificate(*database_), PEMReadX509Failed);
    EXPECT_THROW((void)ReadServerSigningCertificateList(*database_), PEMReadX509Failed);
}

TEST_F(ServerSigningCertificatesTest, AnAbsentOrEmptyListIsEmpty) {
    // Nothing is stored yet: the single reader needs the field and throws, while the list reader
    // accepts its absence.
    EXPECT_THROW((void)ReadServerSigningCertificate(*database_), NoSuchAdminFieldException);
    EXPECT_EQ(ReadServerSigningCertificateList(*database_).Count(), 0);
    StoreSigningCertificates({});
    EXPECT_EQ(ReadServerSigningCertificateList(*database_).Count(), 0);
}

TEST_F(ServerSigningCertificatesTest, KeepsOnlyCertificatesASiteCertificateIssued) {
    const SigningCertificates& c = Certificates();
    struct Case {
        const char* name;
        std::vector<const TestCertificate*> listed;
        std::vector<std::string> issued;
    };
    // Strays stand side by side, between issued certificates and at the end. A filter that removed
    // an entry and then stepped past its neighbour would let stray2 through in the second row. The
    // order of the kept certificates must match the field.
    const std::vector<Case> cases = {
        {"all issued", {&c.signer, &c.companion}, {DER(c.signer), DER(c.companion)}},
        {"two strays in a row", {&c.stray1, &c.stray2, &c.signer}, {DER(c.signer)}},
        {"strays between",
         {&c.signer, &c.stray1, &c.companion, &c.stray2},
         {DER(c.signer), DER(c.companion)}},
        {"none issued", {&c.stray1, &c.stray2}, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row starts without the field that the row before it stored.
        Sql("DELETE FROM ADMINFIELDS WHERE FieldName = 'ServerSigningCertificate_0'");
        StoreSigningCertificates(row.listed);
        EXPECT_EQ(DER(ReadIssuedServerSigningCertificates(*database_).get()), row.issued);
    }
}

TEST_F(ServerSigningCertificatesTest, MissingSiteCertificatesFail) {
    StoreSigningCertificates({&Certificates().signer});
    // The listed signer is still there, so the exception comes from reading the site certificates
    // and not from the signing field.
    Sql("DELETE FROM ADMINFIELDS WHERE FieldName = 'SiteCertificate'");
    EXPECT_THROW((void)ReadIssuedServerSigningCertificates(*database_), NoSuchAdminFieldException);
}

}  // namespace
