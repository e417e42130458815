/*
 * Exercises ProtectData and UnprotectData with a key file of each test's own. A guard object
 * directs the key location there through an environment variable, and a helper turns the thrown
 * error into its number. The tests cover the round trip, blobs that must be refused and a key file
 * of the wrong length.
 */
#include "foundation/platform/data_protection.h"

#include "foundation/windows_error.h"
#include "testing/scratch_directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Points the machine key at a file of the test's own for its lifetime.
class MachineKeyFile {
public:
    explicit MachineKeyFile(std::string path) : path_(std::move(path)) {
        const char* saved = std::getenv("FERRIO_MACHINE_KEY");
        hadSaved_ = saved != nullptr;
        // Copied into a string, since the setenv below may invalidate the pointer getenv returned.
        saved_ = hadSaved_ ? saved : "";
        ::setenv("FERRIO_MACHINE_KEY", path_.c_str(), 1);
    }
    ~MachineKeyFile() {
        // A variable that was unset is removed again, not left behind as an empty one.
        hadSaved_ ? ::setenv("FERRIO_MACHINE_KEY", saved_.c_str(), 1) : ::unsetenv("FERRIO_MACHINE_KEY");
    }

private:
    std::string path_;
    std::string saved_;
    bool hadSaved_ = false;
};

int ErrorCodeOf(const std::string& blob) {
    try {
        UnprotectData(blob);
    } catch (const Windows::Error& error) {
        return error.GetErrorCode();
    }
    // 0 means nothing was thrown, so an accepted blob fails a comparison with 13.
    return 0;
}

TEST(DataProtection, RoundTripsUnderAKeyMadePrivateOnFirstUse) {
    testing_support::ScratchDirectory scratch;
    const std::string keyPath = scratch.Join("var/lib/ferrio/machine.key");
    MachineKeyFile key(keyPath);

    for (const std::string& plain : {std::string(), std::string("secret"), std::string(1000, '\xA5')}) {
        SCOPED_TRACE(plain.size());
        const std::string blob = ProtectData(plain);
        // "secret" gives a blob of 35 bytes, and an empty text one of 29.
        EXPECT_EQ(blob.size(), 1 + 12 + plain.size() + 16);
        EXPECT_EQ(blob[0], '\x01');
        EXPECT_EQ(UnprotectData(blob), plain);
        // An empty string is found at position 0 of any string, so the search below would fail for
        // it.
        if (!plain.empty()) {
            EXPECT_EQ(blob.find(plain), std::string::npos);
            EXPECT_NE(ProtectData(plain), blob) << "every blob has its own nonce";
        }
    }
    struct stat info {};
    ASSERT_EQ(::stat(keyPath.c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits: read and write for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_size, 32);
}

TEST(DataProtection, ForeignOrDamagedBlobsAreInvalidData) {
    testing_support::ScratchDirectory scratch;
    std::string blob;
    {
        // The inner scope restores the variable before the second guard saves it, so the blob is
        // made under a different key file.
        MachineKeyFile key(scratch.Join("one.key"));
        blob = ProtectData("secret");
    }
    MachineKeyFile key(scratch.Join("other.key"));
    EXPECT_EQ(ErrorCodeOf(blob), 13) << "a blob from another machine";

    const std::string own = ProtectData("secret");
    std::string flipped = own;
    flipped[20] ^= 1;
    std::string otherVersion = own;
    otherVersion[0] = 2;
    // 28 bytes is one less than the blob of an empty text.
    const std::string cases[] = {flipped, otherVersion, own.substr(0, own.size() - 1), own.substr(0, 28), ""};
    for (const std::string& damaged : cases) {
        SCOPED_TRACE(damaged.size());
        EXPECT_EQ(ErrorCodeOf(damaged), 13);
    }
    // The loop has already required this blob to be refused; here the message is compared.
    try {
        UnprotectData(flipped);
    } catch (const Windows::Error& error) {
        EXPECT_EQ(std::string(error.GetMessageText()), "Windows Error 0xd: The data is invalid.");
    }
}

TEST(DataProtection, ShortKeyFileIsReportedNotReplaced) {
    testing_support::ScratchDirectory scratch;
    const std::string keyPath = scratch.Join("machine.key");
    // The temporary stream closes at the end of the statement, so the text is written before
    // ProtectData looks at the file.
    std::ofstream(keyPath) << "too short";
    MachineKeyFile key(keyPath);
    EXPECT_THROW(ProtectData("x"), MachineKeyInvalid);
    std::ifstream in(keyPath);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "too short");
}

}  // namespace
