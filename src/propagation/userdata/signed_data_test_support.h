#pragma once
// Shared by the tests of signed user data: crypto start-up, the shared content
// authority as the built-in certificates, and the action-site masthead of the test
// deployment read into a SecureDataContext.

#include <gtest/gtest.h>

#include <optional>

#include "crypto/masthead/masthead.h"
#include "crypto/masthead/masthead_signature_policy.h"
#include "crypto/publisher/built_in_certificates.h"
#include "crypto/startup/crypto_startup.h"
#include "propagation/userdata/secure_data_context.h"
#include "testing/scratch_directory.h"
#include "testing/signed_user_data_fixture.h"
#include "testing/test_pki.h"

namespace signed_data_test_support {

inline const testing_support::UserDataDeployment& Deployment() {
    return testing_support::SharedUserDataDeployment();
}

// Installs the built-in certificates for the life of the object.
class BuiltInCertificates {
public:
    BuiltInCertificates() {
        InitializeCrypto(CryptoMode::Normal);
        const auto reference = testing_support::WriteBuiltInCertificates(
            program_.Path(), testing_support::SharedContentAuthority());
        SetBuiltInCertificateFolder(FileLocation(reference.string()));
    }
    ~BuiltInCertificates() { ResetBuiltInCertificateFolder(); }
    BuiltInCertificates(const BuiltInCertificates&) = delete;
    BuiltInCertificates& operator=(const BuiltInCertificates&) = delete;

private:
    testing_support::ScratchDirectory program_;
};

// The deployment's action-site masthead, verified.
inline Masthead ActionSiteMasthead() {
    Masthead masthead;
    masthead.ReadSigned(Deployment().actionSiteMasthead, kActionSiteMastheadFlags);
    return masthead;
}

inline SecureDataContext DeploymentContext(const STACK_OF(X509) * supporting = nullptr) {
    return SecureDataContext(supporting, nullptr, ActionSiteMasthead());
}

}  // namespace signed_data_test_support
