/*
 * Checks what MastheadCache keeps after good and failed reads of masthead files. The fixture
 * writes built-in certificates and the mastheads to a scratch directory, and each test calls Get
 * on those files and compares the returned site name and the cache's size.
 */
#include "crypto/masthead/masthead_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/masthead/masthead_signature_policy.h"
#include "crypto/publisher/built_in_certificates.h"
#include "crypto/signatures/signature_errors.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/file_bytes.h"
#include "testing/masthead_fixture.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::DeploymentMastheadSigner;
using testing_support::MakeDeploymentMastheadSigner;
using testing_support::MakeMasthead;

class MastheadCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }
    void SetUp() override {
        const auto reference = testing_support::WriteBuiltInCertificates(
            scratch_.Path(), testing_support::SharedContentAuthority());
        // Set before any Get, so that the reads find the certificates written for this test.
        SetBuiltInCertificateFolder(FileLocation(reference.string()));
    }
    // The scratch directory goes away with the fixture, so the setting must not keep pointing to
    // it.
    void TearDown() override { ResetBuiltInCertificateFolder(); }

    FileLocation Write(const std::string& name, const std::string& bytes) {
        testing_support::WriteBytes(scratch_.Join(name), bytes);
        return FileLocation(scratch_.Join(name));
    }

    testing_support::ScratchDirectory scratch_;
    // A cache of the test's own starts empty, which the process-wide one would not do after
    // earlier tests.
    MastheadCache cache_;
};

// Sites whose certificates carry their own gather URLs.
const std::vector<DeploymentMastheadSigner>& Sites() {
    // Made on the first call and then reused. The first two sites have gather URLs that differ
    // only in case, and the third has another URL.
    static const std::vector<DeploymentMastheadSigner> sites = [] {
        std::vector<DeploymentMastheadSigner> made;
        made.push_back(
            MakeDeploymentMastheadSigner("Site", "http://server/gather", "Test Deployment"));
        made.push_back(
            MakeDeploymentMastheadSigner("SITE", "HTTP://SERVER/gather", "Test Deployment"));
        made.push_back(
            MakeDeploymentMastheadSigner("Other", "http://other/gather", "Test Deployment"));
        return made;
    }();
    return sites;
}

// The size goes 1, 1, 1, 2: reading the first file again and reading the URL in other case each
// replace the entry, and only the third site adds one. The name "SITE" shows that Get returns the
// masthead just read and not the one it replaces.
TEST_F(MastheadCacheTest, KeepsTheLatestMastheadPerGatherURLIgnoringCase) {
    const FileLocation first = Write("first.amdm", MakeMasthead(Sites()[0].Request()));
    const FileLocation sameURL = Write("same.amdm", MakeMasthead(Sites()[1].Request()));
    const FileLocation other = Write("other.amdm", MakeMasthead(Sites()[2].Request()));

    EXPECT_EQ(cache_.Get(first, kEnterpriseSiteMasthead).fields.siteName.View(), "Site");
    EXPECT_EQ(cache_.Get(first, kEnterpriseSiteMasthead).fields.siteName.View(), "Site");
    EXPECT_EQ(cache_.Size(), 1u) << "a second read of one file replaces the first";
    EXPECT_EQ(cache_.Get(sameURL, kEnterpriseSiteMasthead).fields.siteName.View(), "SITE");
    EXPECT_EQ(cache_.Size(), 1u) << "gather URLs equal but for case";
    EXPECT_EQ(cache_.Get(other, kEnterpriseSiteMasthead).fields.siteName.View(), "Other");
    EXPECT_EQ(cache_.Size(), 2u);
}

// Both failing reads are for the gather URL already kept, so an entry erased too early would show
// as a size of 0. The first fails on changed content. The second reads the good file under a flag
// that does not accept its signer, and fails although that masthead is in the cache.
TEST_F(MastheadCacheTest, FailedReadLeavesTheCacheAsItWas) {
    const FileLocation sound = Write("sound.amdm", MakeMasthead(Sites()[0].Request()));
    testing_support::MastheadRequest broken = Sites()[0].Request();
    broken.signature = testing_support::MastheadSignature::ContentByteChanged;
    const FileLocation damaged = Write("damaged.amdm", MakeMasthead(broken));
    (void)cache_.Get(sound, kEnterpriseSiteMasthead);

    EXPECT_THROW((void)cache_.Get(damaged, kEnterpriseSiteMasthead), NoAuthorizedSignature);
    EXPECT_THROW((void)cache_.Get(sound, kConsumerSiteMasthead), NoAuthorizedSignature);
    EXPECT_EQ(cache_.Size(), 1u);
    EXPECT_EQ(&MastheadCacheInstance(), &MastheadCacheInstance());
}

}  // namespace
