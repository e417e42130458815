/*
 * Writes one RSA key to the key file sealed under this machine's key, sealed under another's and
 * unsealed, and reads each form back through ReadServerSigningKey. FERRIO_MACHINE_KEY names the
 * machine key in use, so changing it between sealing and reading stands in for moving the file to
 * another machine.
 */
#include "propagation/serversigning/server_signing_key.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "crypto/startup/crypto_startup.h"
#include "foundation/errors/windows_error.h"
#include "foundation/registry/data_protection.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"
#include "testing/test_certificates.h"

namespace {

enum class Sealing { ThisMachine, OtherMachine, None };

TEST(ServerSigningKey, OpensOnlyAKeySealedUnderThisMachinesKey) {
    InitializeCrypto(CryptoMode::Normal);
    testing_support::ScratchDirectory storage;
    const std::string thisMachine = (storage.Path() / "this.machine.key").string();
    const std::string otherMachine = (storage.Path() / "other.machine.key").string();
    const testing_support::TestKey key = testing_support::GenerateRSAKey();
    const std::string pem = testing_support::PrivateKeyPEM(key.get());

    const FileLocation keyFile =
        GetEncryptedServerSigningKeyLocation(FileLocation(storage.Path().string()));
    EXPECT_EQ(keyFile.GetText(), (storage.Path() / "EncryptedServerSigningKey").string());

    const struct {
        const char* name;
        Sealing sealing;
        int errorCode;  // 0: the key reads
    } cases[] = {
        {"sealed here", Sealing::ThisMachine, 0},
        {"sealed on another machine", Sealing::OtherMachine, 13},
        {"not sealed", Sealing::None, 13},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::string bytes = pem;
        if (row.sealing != Sealing::None) {
            // This setting ends with the block, before the one for reading is made, so the two
            // never overlap.
            const testing_support::ScopedEnvironment machine(
                "FERRIO_MACHINE_KEY",
                (row.sealing == Sealing::ThisMachine ? thisMachine : otherMachine).c_str());
            bytes = ProtectData(pem);
        }
        // Binary mode keeps the sealed bytes free of newline translation. The temporary stream is
        // closed at the end of the statement, so the file is complete before it is read.
        std::ofstream(keyFile.GetText(), std::ios::binary | std::ios::trunc) << bytes;

        const testing_support::ScopedEnvironment machine("FERRIO_MACHINE_KEY", thisMachine.c_str());
        try {
            const AutoEVPPKey read = ReadServerSigningKey(keyFile);
            // Reached only when the read did not throw, so a row that expects 13 fails here.
            EXPECT_EQ(row.errorCode, 0);
            EXPECT_EQ(EVP_PKEY_eq(read.get(), key.get()), 1);
        } catch (const Windows::Error& error) {
            EXPECT_EQ(error.GetErrorCode(), row.errorCode);
        }
    }
}

}  // namespace
