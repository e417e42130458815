/*
 * Checks that the deployment encoding comes from the client's masthead file only when its
 * signature is accepted, and from the client's registry setting otherwise. The fixture installs
 * ReadSignedMastheadCharset as the reader, points the storage path at a scratch folder and sets
 * KOI8-R as the fallback. Tests then write masthead files there and ask GetDeploymentEncodingName,
 * so windows-1252 means that the masthead was used and KOI8-R that it was not.
 */
#include "crypto/masthead/signed_masthead_charset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crypto/publisher/built_in_certificates.h"
#include "crypto/startup/crypto_startup.h"
#include "data/settings/deployment_encoding.h"
#include "foundation/registry/registry.h"
#include "foundation/registry/registry_hive.h"
#include "testing/file_bytes.h"
#include "testing/masthead_fixture.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::MastheadRequest;
using testing_support::MastheadSignature;

constexpr std::string_view kOptions = "SOFTWARE\\Corvane\\ZurodivizuRozoza\\GlobalOptions";
constexpr std::string_view kClientDeploymentEncoding =
    "Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client\\_CVNClient_DeploymentEncoding_IANAName";

// Made on the first call, which comes after SetUp has initialized crypto, and reused for every
// masthead here.
const testing_support::DeploymentMastheadSigner& ActionSiteDeployment() {
    static const auto signer = testing_support::MakeDeploymentMastheadSigner(
        "ActionSite", "http://server:52311/cgi-bin/gather", "Test ActionSiteDeployment");
    return signer;
}

// The client installed on this machine keeps its action site's masthead in its storage
// folder; the crypto start-up has run and installed the checked read, as in the tool.
class SignedDeploymentEncodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCrypto(CryptoMode::Normal);
        SetSignedMastheadCharsetReader(&ReadSignedMastheadCharset);
        const auto reference = testing_support::WriteBuiltInCertificates(
            program_.Path(), testing_support::SharedContentAuthority());
        SetBuiltInCertificateFolder(FileLocation(reference.string()));
        // Both values go to the in-memory hive, since override_ is already in place when SetUp
        // runs. A failed write ends the test here, before a wrong fallback can mislead it.
        ASSERT_TRUE(WriteRegistryString(RegistryRoot::LocalMachine, kOptions, "StoragePath",
                                        storage_.Path().string()));
        ASSERT_TRUE(WriteRegistryString(RegistryRoot::LocalMachine, kClientDeploymentEncoding,
                                        "value", "KOI8-R"));
    }
    void TearDown() override { ResetBuiltInCertificateFolder(); }

    testing_support::ScratchDirectory program_;
    testing_support::ScratchDirectory storage_;
    MemoryRegistryHive machine_{"HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    // Declared after the two hives it refers to, so it is destroyed before them.
    RegistryHivesOverride override_{machine_, user_};
};

TEST_F(SignedDeploymentEncodingTest, OnlyAVerifiedClientMastheadNamesTheEncoding) {
    // Adds the charset header before the row's change, so each refused row still names
    // windows-1252 and would show it if the masthead were used unchecked.
    const auto masthead = [](const std::function<void(MastheadRequest&)>& change) {
        MastheadRequest request = ActionSiteDeployment().Request();
        request.headers.push_back({"X-CVN-MND-Charset", "windows-1252"});
        change(request);
        return testing_support::MakeMasthead(request);
    };
    struct Case {
        const char* name;
        std::string bytes;
        // The client setting when the masthead is not used.
        const char* encoding;
    };
    const std::vector<Case> cases = {
        {"signed by the deployment", masthead([](MastheadRequest&) {}), "windows-1252"},
        {"one content byte changed",
         masthead([](MastheadRequest& r) { r.signature = MastheadSignature::ContentByteChanged; }),
         "KOI8-R"},
        {"unsigned", masthead([](MastheadRequest& r) { r.signature = MastheadSignature::Absent; }),
         "KOI8-R"},
        {"site the signer may not sign",
         masthead([](MastheadRequest& r) { r.headers[1].second = "OtherSite"; }), "KOI8-R"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row overwrites the same file. The first yields windows-1252 and the next KOI8-R, so
        // the name has to be worked out anew on each call.
        testing_support::WriteBytes(storage_.Join("ActionSite.amdm"), row.bytes);
        EXPECT_EQ(GetDeploymentEncodingName(), row.encoding);
    }
}

TEST_F(SignedDeploymentEncodingTest, VerifiedMastheadWithoutTheHeaderGivesNothing) {
    const std::string path = storage_.Join("plain.amdm");
    testing_support::WriteBytes(path,
                                testing_support::MakeMasthead(ActionSiteDeployment().Request()));
    // The signature is accepted here, so the empty result means an absent header and not a
    // refusal, which would throw.
    EXPECT_EQ(ReadSignedMastheadCharset(FileLocation(path)), "");
    EXPECT_EQ(GetDeploymentEncodingName(), "KOI8-R") << "no ActionSite.amdm in the folder";
}

}  // namespace
