/*
 * Exercises the reader of custom site writers against a test database. The fixture builds each
 * writer's signed record from hashed attributes, signs it for the test deployment and stores it
 * beside the matching columns. The tests cover a successful read into the map, a column changed
 * after signing, and a site name that is refused before its signature matters.
 */
#include "propagation/userrows/writer_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "propagation/userdata/signed_data_check.h"
#include "propagation/userdata/signed_data_test_support.h"
#include "testing/log_capture.h"
#include "testing/server_database_fixture.h"

namespace {

using signed_data_test_support::BuiltInCertificates;
using signed_data_test_support::Deployment;
using signed_data_test_support::DeploymentContext;
using testing_support::EncodeFlag;
using testing_support::EncodeText;
using testing_support::EncodeUint32;
using testing_support::Sha256Hex;

// The text must not contain "$q$", which would end the literal early; other quotes pass through
// unescaped.
std::string DollarQuoted(const std::string& text) { return "$q$" + text + "$q$"; }

// Gives the SQL form of the value, while EncodeOptional gives the form that is hashed; both keep
// an absent value apart from 0.
std::string Optional(const std::optional<std::int32_t>& value) {
    return value ? std::to_string(*value) : "NULL";
}

// The leading flag says whether the value is absent: true stands alone, false is followed by the
// number. An absent value and a present 0 therefore hash differently.
std::string EncodeOptional(const std::optional<std::int32_t>& value) {
    return value ? EncodeFlag(false) + EncodeUint32(static_cast<std::uint32_t>(*value))
                 : EncodeFlag(true);
}

// One CUSTOM_SITE_WRITERS row as the console stores it.
struct WriterRow {
    std::string site;
    // Enters only the signed hash, together with the site name, and is not stored in a column. For
    // "Other Site" the tests give "CustomSite_Other_Site".
    std::string normalizedSite;
    std::int32_t userId = 0;
    bool isOwner = false;
    std::optional<std::int32_t> master;
    std::optional<std::int32_t> owner;
    int serverId = 0;
    std::string certificate;
};

class WriterRowsTest : public testing_support::ServerDatabaseTest {
protected:
    // These users carry no signed data: the writer query takes only their masthead name and
    // deleted state from USERINFO.
    void InsertUser(std::int32_t userId, const std::string& mastheadName, int isDeleted = 0) {
        Sql("INSERT INTO USERINFO (UserID, MastheadUsername, IsDeleted) VALUES (" +
            std::to_string(userId) + ", " + DollarQuoted(mastheadName) + ", " +
            std::to_string(isDeleted) + ")");
    }

    void InsertWriter(const WriterRow& row, int isDeleted = 0) {
        // The attribute numbers and encodings must match what the reader's check computes from the
        // columns. Attribute 2 is hashed as false even when isDeleted is 1; such rows never reach
        // the check, because the query leaves them out.
        const std::string record = testing_support::MakeSignedAttributeRecord({
            {0, Sha256Hex(EncodeText(row.site) + EncodeText(row.normalizedSite))},
            {1, Sha256Hex(EncodeUint32(static_cast<std::uint32_t>(row.userId)))},
            {2, Sha256Hex(EncodeFlag(false))},
            {3, Sha256Hex(EncodeFlag(row.isOwner))},
            {4, Sha256Hex(EncodeOptional(row.master))},
            {5, Sha256Hex(EncodeOptional(row.owner))},
        });
        const std::string signedData =
            testing_support::SignAttributeRecord(record, Deployment().site);
        // The supporting certificate text is derived from the certificate inside a plain quoted
        // literal, so the certificate must not contain a single quote.
        Sql("INSERT INTO CUSTOM_SITE_WRITERS (Sitename, UserID, IsOwner, "
            "AuthorizingMasterOperatorID, AuthorizingOwnerID, ServerID, Certificate, "
            "SupportingCerts, SignedData, IsDeleted) VALUES (" +
            DollarQuoted(row.site) + ", " + std::to_string(row.userId) + ", " +
            (row.isOwner ? "1" : "0") + ", " + Optional(row.master) + ", " + Optional(row.owner) +
            ", " + std::to_string(row.serverId) + ", " + DollarQuoted(row.certificate) +
            ", 'supporting " + row.certificate + "', " + DollarQuoted(signedData) + ", " +
            std::to_string(isDeleted) + ")");
    }

    // Declared before the context so that the certificates are in place when it is built and
    // outlast it.
    BuiltInCertificates builtIn_;
    SecureDataContext context_ = DeploymentContext();
    std::unique_ptr<ServerDatabase> database_ = Open();
};

TEST_F(WriterRowsTest, MapsLiveWritersBySiteAndUser) {
    InsertUser(5, "op");
    InsertUser(6, "Owner");
    InsertUser(7, "gone", 1);
    InsertWriter({"S", "CustomSite_S", 5, false, 1, std::nullopt, 1, "c1"});
    // The same site and user on another server: only the later row's server remains.
    InsertWriter({"S", "CustomSite_S", 5, false, 1, 0, 2, "c2"});
    InsertWriter({"Other Site", "CustomSite_Other_Site", 6, true, std::nullopt, 0, 1, "c3"});
    // Were this row read, it would add user 6 under site "S"; the next one would add user 7. The
    // check for a single writer under that site covers both exclusions.
    InsertWriter({"S", "CustomSite_S", 6, false, 1, 6, 1, "deleted row"}, 1);
    InsertWriter({"S", "CustomSite_S", 7, false, 1, 6, 1, "deleted user"});

    CustomSiteWriterMap writers;
    // This entry must vanish, since the read clears the map first; otherwise the map would hold
    // three sites instead of two.
    writers["stale"]["x"].mastheadUsername = "x";
    testing_support::LogCapture log({"database"});
    ReadCustomSiteWriters(context_, writers, *database_);

    ASSERT_EQ(writers.size(), 2u);
    // The site was stored as "S"; both map levels ignore ASCII case, so "s" and "OP" find their
    // entries.
    ASSERT_EQ(writers.at("s").size(), 1u);
    const CustomSiteWriterInfo& op = writers.at("S").at("OP");
    EXPECT_EQ(op.siteName, CustomSiteName("S"));
    EXPECT_EQ(op.mastheadUsername, "op");
    ASSERT_EQ(op.certificates.size(), 1u);
    // Only server 2 is left, because the later row replaced the whole record together with the
    // certificate "c1" of server 1.
    const WriterCertificate& second = op.certificates.at(2);
    EXPECT_FALSE(second.isOwner);
    EXPECT_EQ(second.authorizingMasterOperatorId, 1);
    // A stored 0 must come back as a value, unlike the NULL master operator of the owner row
    // below.
    EXPECT_EQ(second.authorizingOwnerId, 0);
    EXPECT_EQ(second.certificate, "c2");
    EXPECT_EQ(second.supportingCertificates, "supporting c2");

    const WriterCertificate& owner = writers.at("Other Site").at("owner").certificates.at(1);
    EXPECT_TRUE(owner.isOwner);
    EXPECT_EQ(owner.authorizingMasterOperatorId, std::nullopt);
    EXPECT_EQ(owner.authorizingOwnerId, 0);

    const std::vector<std::string> lines = log.Lines();
    // Expects the query text exactly, trailing blanks and line breaks included, so even a change
    // of layout in the query fails here.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "database: select  CSW.Sitename,  \n"
                        "        U.MastheadUsername,  \n"
                        "        CSW.UserID, \n"
                        "        CSW.IsOwner,  \n"
                        "        CSW.AuthorizingMasterOperatorID,  \n"
                        "        CSW.AuthorizingOwnerID, \n"
                        "        CSW.ServerID, \n"
                        "        CSW.Certificate, \n"
                        "        CSW.SupportingCerts, \n"
                        "        CSW.SignedData \n"
                        "from    CUSTOM_SITE_WRITERS CSW  \n"
                        "        INNER JOIN USERINFO U \n"
                        "        on ( CSW.UserID = U.UserID and U.IsDeleted = 0 ) \n"
                        "where   CSW.IsDeleted = 0 \n"),
              lines.end());
}

TEST_F(WriterRowsTest, ARowChangedAfterSigningEndsTheRead) {
    InsertUser(5, "op");
    InsertWriter({"S", "CustomSite_S", 5, false, 1, std::nullopt, 1, "c1"});
    // The signature still covers IsOwner as false, so the column and the signed hash now disagree.
    Sql("UPDATE CUSTOM_SITE_WRITERS SET IsOwner = 1");
    CustomSiteWriterMap writers;
    try {
        ReadCustomSiteWriters(context_, writers, *database_);
        ADD_FAILURE() << "read";
    } catch (const SignedDataVerificationFailure& failure) {
        // The object text shows the value found in the column, isOwner 1, not the one that was
        // signed.
        EXPECT_STREQ(failure.what(),
                     "SignedDataVerificationFailure in data type 'CUSTOM_SITE_WRITERS' object "
                     "'site: S user: 5 isOwner: 1' attribute 'isowner'");
    }
    // The check runs before delivery, so the altered row leaves nothing in the map.
    EXPECT_TRUE(writers.empty());
}

TEST_F(WriterRowsTest, AnInvalidSiteNameEndsTheRead) {
    InsertUser(5, "op");
    // The quotation mark makes the name invalid. The record is signed all the same, but the name
    // is built before the signature check, so the error is a RequirementFailure and not a
    // verification failure.
    InsertWriter({"bad\"name", "", 5, false, 1, std::nullopt, 1, "c1"});
    CustomSiteWriterMap writers;
    EXPECT_THROW(ReadCustomSiteWriters(context_, writers, *database_), RequirementFailure);
}

}  // namespace
