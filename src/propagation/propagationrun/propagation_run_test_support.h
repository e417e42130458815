#pragma once
// Shared by the tests of propagation runs: server 0 with the test deployment's action
// site masthead, the signing certificate in its admin field and the signing key sealed
// in a key file under a machine key of the test's own.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foundation/registry/data_protection.h"
#include "propagation/serversigning/server_signing_key.h"
#include "propagation/serversigning/server_signing_test_support.h"
#include "propagation/userdata/signed_data_test_support.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"

namespace propagation_run_test_support {

using server_signing_test_support::Certificates;
using server_signing_test_support::FieldState;

class PropagationRunTest : public server_signing_test_support::ServerSigningTest {
protected:
    PropagationRunTest() {
        StoreAdminField("Masthead", signed_data_test_support::Deployment().actionSiteMasthead);
        StoreSigningCertificates({&Certificates().signer});
        SealKeyFile(testing_support::PrivateKeyPEM(Certificates().signer.key.get()));
    }

    void SealKeyFile(const std::string& pem) {
        std::ofstream(keyFile_.GetText(), std::ios::binary | std::ios::trunc) << ProtectData(pem);
    }

    testing_support::ScratchDirectory storage_;
    testing_support::ScopedEnvironment machineKey_{
        "FERRIO_MACHINE_KEY", (storage_.Path() / "machine.key").string().c_str()};
    FileLocation keyFile_ =
        GetEncryptedServerSigningKeyLocation(FileLocation(storage_.Path().string()));
};

}  // namespace propagation_run_test_support
