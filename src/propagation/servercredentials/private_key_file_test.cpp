/*
 * Writes one RSA key to disk in several shapes and checks what ReadPrivateKeyFile makes of each:
 * the same key again, or one of three kinds of failure. ProtectData and the reader both depend on
 * the machine key file that FERRIO_MACHINE_KEY names at that moment. The bytes sealed under the
 * other key are therefore made first, in a scope of their own, and the variable then names this
 * machine's key for the rest of the test.
 */
#include "propagation/servercredentials/private_key_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_startup.h"
#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"
#include "foundation/registry/data_protection.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::GenerateRSAKey;

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the reader opens the file. Binary mode keeps sealed bytes and line ends unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Chooses the assertion for a row; FileError also keeps the row's file from being written.
enum class Outcome { Key, WindowsError13, ReadFailed, FileError };

TEST(PrivateKeyFileTest, ReadsPlainAndSealedKeysOfThisMachineOnly) {
    InitializeCrypto(CryptoMode::Normal);
    testing_support::ScratchDirectory folder;
    const std::string thisKey = (folder.Path() / "this.key").string();
    const std::string otherKey = (folder.Path() / "other.key").string();
    const testing_support::TestKey key = GenerateRSAKey();
    const std::string pem = testing_support::PrivateKeyPEM(key.get());

    std::string sealedElsewhere;
    {
        const testing_support::ScopedEnvironment other("FERRIO_MACHINE_KEY", otherKey.c_str());
        sealedElsewhere = ProtectData(pem);
    }
    // Must precede the table, whose "sealed" rows call ProtectData while it is being built, and
    // must last through the reads.
    const testing_support::ScopedEnvironment machine("FERRIO_MACHINE_KEY", thisKey.c_str());
    struct Case {
        const char* name;
        std::string bytes;
        KeyFileProtection protection;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"plain", pem, KeyFileProtection::Plain, Outcome::Key},
        {"sealed", ProtectData(pem), KeyFileProtection::MachineSealed, Outcome::Key},
        {"sealed under another machine key", sealedElsewhere, KeyFileProtection::MachineSealed,
         Outcome::WindowsError13},
        {"plain taken as sealed", pem, KeyFileProtection::MachineSealed, Outcome::WindowsError13},
        {"sealed taken as plain", ProtectData(pem), KeyFileProtection::Plain, Outcome::ReadFailed},
        {"encrypted with a pass phrase", testing_support::PrivateKeyPEM(key.get(), "secret"),
         KeyFileProtection::Plain, Outcome::ReadFailed},
        {"no file", "", KeyFileProtection::Plain, Outcome::FileError},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = folder.Path() / "EncryptedServerSigningKey";
        // The rows share one path. Without this the "no file" row would find the pass phrase row's
        // file and fail with ReadFailed's exception instead.
        std::filesystem::remove(path);
        if (row.outcome != Outcome::FileError) WriteBytes(path, row.bytes);
        const FileLocation file(path.string());
        switch (row.outcome) {
            case Outcome::Key:
                // EVP_PKEY_eq answers 1 for equal keys but may be negative on an error, so the
                // result is compared with 1 and not taken as a truth value.
                EXPECT_EQ(EVP_PKEY_eq(ReadPrivateKeyFile(file, row.protection).get(), key.get()),
                          1);
                break;
            case Outcome::WindowsError13:
                // EXPECT_THROW would check the type alone; the catch is needed to look at the
                // error code.
                try {
                    (void)ReadPrivateKeyFile(file, row.protection);
                    ADD_FAILURE() << "read";
                } catch (const Windows::Error& error) {
                    EXPECT_EQ(error.GetErrorCode(), 13);
                }
                break;
            case Outcome::ReadFailed:
                EXPECT_THROW((void)ReadPrivateKeyFile(file, row.protection), ReadPrivateKeyFailed);
                break;
            case Outcome::FileError:
                EXPECT_THROW((void)ReadPrivateKeyFile(file, row.protection), FileIOError);
                break;
        }
    }
}

}  // namespace
