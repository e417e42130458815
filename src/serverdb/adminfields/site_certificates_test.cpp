/*
 * Tests the order and the filtering of site certificates read from the admin fields. One set of
 * labelled certificates is issued from a test authority; PEMOf turns labels into stored text and
 * LabelsOf turns a result back into labels, so expectations are plain lists of names. The fixture
 * points the built-in certificate lookup at that same authority, so that its registrars are the
 * ones recognised. Both tests run tables of cases and empty ADMINFIELDS before each case.
 */
#include "serverdb/adminfields/site_certificates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/publisher/built_in_certificates.h"
#include "crypto/startup/crypto_startup.h"
#include "serverdb/adminfields/admin_fields.h"
#include "testing/expected_outcome.h"
#include "testing/scratch_directory.h"
#include "testing/server_database_fixture.h"
#include "testing/test_pki.h"

namespace {

using testing_support::CertificatePEM;
using testing_support::ExpectedOutcome;
using testing_support::ExpectSuccess;
using testing_support::ExpectThrow;
using testing_support::TestCertificate;

// Site certificates from each kind of issuer: the registrar that signs sites
// ("site1", "site2"), another built-in registrar ("registrar2") and the deployment's own
// registrar, which is not built in ("enterprise").
struct SiteCertificateSet {
    std::vector<std::pair<std::string, TestCertificate>> labelled;

    const TestCertificate& Get(std::string_view label) const {
        for (const auto& [name, certificate] : labelled) {
            if (name == label) return certificate;
        }
        // A misspelled label ends the test with an exception instead of yielding some other
        // certificate.
        throw std::runtime_error("no test certificate " + std::string(label));
    }
    std::string Label(X509* certificate) const {
        for (const auto& [name, candidate] : labelled) {
            // Certificates read from the database are new objects parsed from PEM, so they are
            // matched with X509_cmp and not by address.
            if (X509_cmp(candidate.certificate.get(), certificate) == 0) return name;
        }
        return "unknown";
    }
};

const SiteCertificateSet& Certificates() {
    // Built on the first call and then shared, so the certificates stored and those compared with
    // are the same. The first call comes from a test body, after SetUpTestSuite has initialised
    // the crypto library; a namespace-scope object would be built before that.
    static const SiteCertificateSet set = [] {
        const auto& authority = testing_support::SharedContentAuthority();
        const auto issue = [](const TestCertificate& issuer, const char* name, long serial) {
            return testing_support::IssuePKICertificate(
                issuer, {.subject = {{"CN", name}}, .serialNumber = serial});
        };
        SiteCertificateSet made;
        made.labelled.emplace_back("site1", issue(authority.registrar1, "Site One", 11));
        made.labelled.emplace_back("site2", issue(authority.registrar1, "Site Two", 12));
        made.labelled.emplace_back("registrar2", issue(authority.registrar2, "Other", 13));
        made.labelled.emplace_back("enterprise",
                                   issue(authority.enterpriseRegistrar, "Enterprise", 14));
        return made;
    }();
    return set;
}

std::string PEMOf(const std::vector<std::string>& labels) {
    std::string pem;
    for (const std::string& label : labels) {
        pem += CertificatePEM(Certificates().Get(label).certificate.get());
    }
    return pem;
}

std::vector<std::string> LabelsOf(const AutoX509Stack& stack) {
    std::vector<std::string> labels;
    for (int index = 0; index < stack.Count(); ++index) {
        labels.push_back(Certificates().Label(stack.At(index).get()));
    }
    return labels;
}

// The second list is the one that decides: "sha1" stands in the first list of both values, yet the
// cases expect it to count as accepted only with kWithSha1. The upper-case "SHA1" there also makes
// them depend on a match that ignores case.
const AcceptedHashAlgorithms kWithSha1{{"sha256", "sha1"}, {"sha256", "SHA1"}};
const AcceptedHashAlgorithms kWithoutSha1{{"sha256", "sha1"}, {"sha256"}};

class SiteCertificatesTest : public testing_support::ServerDatabaseTest {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
    // CheckIssuedByBuiltInAuthority must report registrar1 of the shared authority as the first
    // registrar, otherwise "site1" and "site2" would fall among the others. Writing the
    // authority's certificates and redirecting the folder arranges this before each test.
    void SetUp() override {
        const auto reference = testing_support::WriteBuiltInCertificates(
            program_.Path(), testing_support::SharedContentAuthority());
        SetBuiltInCertificateFolder(FileLocation(reference.string()));
    }
    // The folder setting is not held by the fixture object, so it is undone here, while the
    // scratch directory member still exists.
    void TearDown() override { ResetBuiltInCertificateFolder(); }

    void StoreField(std::string_view name, const std::string& contents, int isDeleted) {
        // Dollar quoting lets the PEM text, with its line breaks, stand in the statement
        // unescaped. It works as long as the contents do not themselves contain "$pem$".
        Sql("INSERT INTO ADMINFIELDS (FieldName, FieldContents, IsDeleted) VALUES ('" +
            std::string(name) + "', $pem$" + contents + "$pem$, " + std::to_string(isDeleted) +
            ")");
    }

    testing_support::ScratchDirectory program_;
};

TEST_F(SiteCertificatesTest, ReadsSiteRegistrarCertificatesFirst) {
    using Labels = std::vector<std::string>;
    const Labels mixed = {"enterprise", "site1", "registrar2", "site2"};
    // Stored order survives inside each group: taken from the mixed list, site1 stays before site2
    // and enterprise before registrar2.
    const Labels siteFirst = {"site1", "site2", "enterprise", "registrar2"};
    struct Case {
        const char* name;
        std::string stored;  // the field's contents; absent when not set
        bool present;
        int isDeleted;
        const AcceptedHashAlgorithms* accepted;
        Labels read;  // ReadSiteCertificates
        Labels all;   // ReadAllSiteCertificates
        ExpectedOutcome outcome;
    };
    // A single foreign certificate without sha1 gives an empty stack and no exception, while
    // ReadAllSiteCertificates still returns it. In the throwing cases the label lists go unused,
    // since the read fails before the comparison.
    const std::vector<Case> cases = {
        {"sha1 accepted keeps the others after", PEMOf(mixed), true, 0, &kWithSha1, siteFirst,
         siteFirst, ExpectSuccess()},
        {"without sha1 only site registrar ones",
         PEMOf(mixed),
         true,
         0,
         &kWithoutSha1,
         {"site1", "site2"},
         siteFirst,
         ExpectSuccess()},
        {"one foreign certificate without sha1",
         PEMOf({"enterprise"}),
         true,
         0,
         &kWithoutSha1,
         {},
         {"enterprise"},
         ExpectSuccess()},
        {"one foreign certificate with sha1",
         PEMOf({"registrar2"}),
         true,
         0,
         &kWithSha1,
         {"registrar2"},
         {"registrar2"},
         ExpectSuccess()},
        {"stored order within the group",
         PEMOf({"site2", "site1"}),
         true,
         0,
         &kWithoutSha1,
         {"site2", "site1"},
         {"site2", "site1"},
         ExpectSuccess()},
        {"absent", "", false, 0, &kWithSha1, {}, {}, ExpectThrow<NoSuchAdminFieldException>()},
        {"deleted",
         PEMOf(mixed),
         true,
         1,
         &kWithSha1,
         {},
         {},
         ExpectThrow<NoSuchAdminFieldException>()},
        {"no certificate in the text",
         "not a certificate",
         true,
         0,
         &kWithSha1,
         {},
         {},
         ExpectThrow<PEMReadX509Failed>()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The cases share one test database, so the previous case's row must go; the "absent" case
        // depends on it.
        Sql("TRUNCATE ADMINFIELDS");
        if (row.present) StoreField("SiteCertificate", row.stored, row.isDeleted);
        const auto database = Open();
        row.outcome(
            [&] { EXPECT_EQ(LabelsOf(ReadSiteCertificates(*database, *row.accepted)), row.read); });
        row.outcome([&] { EXPECT_EQ(LabelsOf(ReadAllSiteCertificates(*database)), row.all); });
    }
}

TEST_F(SiteCertificatesTest, ReadsPendingCertificatesInStoredOrder) {
    const std::vector<std::string> stored = {"enterprise", "site2", "registrar2", "site1"};
    struct Case {
        const char* name;
        std::string contents;
        bool present;
        int isDeleted;
        // nullopt stands for an absent or deleted field. The case with unreadable text carries it
        // too, but there the read throws before anything is compared.
        std::optional<std::vector<std::string>> expected;
        ExpectedOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"present", PEMOf(stored), true, 0, stored, ExpectSuccess()},
        {"absent", "", false, 0, std::nullopt, ExpectSuccess()},
        {"deleted", PEMOf(stored), true, 1, std::nullopt, ExpectSuccess()},
        {"no certificate in the text", "garbage", true, 0, std::nullopt,
         ExpectThrow<PEMReadX509Failed>()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Sql("TRUNCATE ADMINFIELDS");
        // The settled field must not stand in for the pending one.
        StoreField("SiteCertificate", PEMOf({"site1"}), 0);
        if (row.present) StoreField("PendingSiteCertificates", row.contents, row.isDeleted);
        const auto database = Open();
        row.outcome([&] {
            const std::optional<AutoX509Stack> pending = ReadPendingSiteCertificates(*database);
            // A failed ASSERT_EQ leaves only the lambda, which is enough to keep an empty
            // row.expected from being dereferenced below.
            ASSERT_EQ(pending.has_value(), row.expected.has_value());
            if (pending) {
                EXPECT_EQ(LabelsOf(*pending), *row.expected);
            }
        });
    }
}

}  // namespace
