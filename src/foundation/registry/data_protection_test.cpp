/*
 * Exercises sealing and opening against real key files in scratch folders, with FERRIO_MACHINE_KEY
 * pointing at a different file wherever a test needs a different machine. The path is looked up
 * anew for each operation, so changing the variable within one process is enough. Some tests wrap
 * the file calls with faults, to see which error a failed key creation throws and what it leaves
 * on disk. Others install a notice that collects the paths of newly made keys. Each test starts
 * without a key unless it writes one itself.
 */
#include "foundation/registry/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"

namespace {

// Zero means that the blob opened, so a test that expects 13 also fails when a damaged blob is
// accepted.
int ErrorCodeOf(const std::string& blob) {
    try {
        UnprotectData(blob);
    } catch (const Windows::Error& error) {
        return error.GetErrorCode();
    }
    return 0;
}

TEST(DataProtection, RoundTripsUnderAKeyMadePrivateOnFirstUse) {
    testing_support::ScratchDirectory scratch;
    // None of these folders exists yet, so the first ProtectData has to make them all.
    const std::string keyPath = scratch.Join("var/lib/ferrio/machine.key");
    testing_support::ScopedEnvironment key("FERRIO_MACHINE_KEY", keyPath.c_str());

    for (const std::string& plain :
         {std::string(), std::string("secret"), std::string(1000, '\xA5')}) {
        SCOPED_TRACE(plain.size());
        const std::string blob = ProtectData(plain);
        EXPECT_EQ(blob.size(), 1 + 12 + plain.size() + 16);
        EXPECT_EQ(blob[0], '\x01');
        EXPECT_EQ(UnprotectData(blob), plain);
        // The empty string is left out because find reports it at position 0 of any string.
        if (!plain.empty()) {
            EXPECT_EQ(blob.find(plain), std::string::npos);
            EXPECT_NE(ProtectData(plain), blob) << "every blob has its own nonce";
        }
    }
    struct stat info {};
    ASSERT_EQ(::stat(keyPath.c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits with the set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_size, 32);
}

TEST(DataProtection, ForeignOrDamagedBlobsAreInvalidData) {
    testing_support::ScratchDirectory scratch;
    std::string blob;
    {
        // The inner block ends the first setting of the variable, so the blob outlives the machine
        // that sealed it.
        const std::string one = scratch.Join("one.key");
        testing_support::ScopedEnvironment key("FERRIO_MACHINE_KEY", one.c_str());
        blob = ProtectData("secret");
    }
    const std::string other = scratch.Join("other.key");
    testing_support::ScopedEnvironment key("FERRIO_MACHINE_KEY", other.c_str());
    // Opening under the other path makes a second key there, and the tag does not match under it.
    EXPECT_EQ(ErrorCodeOf(blob), 13) << "a blob from another machine";

    const std::string own = ProtectData("secret");
    std::string flipped = own;
    // Of the 35 bytes, 0 is the version, 1 to 12 the nonce, 13 to 18 the ciphertext and 19 to 34
    // the tag, so this changes one bit of the tag.
    flipped[20] ^= 1;
    std::string otherVersion = own;
    otherVersion[0] = 2;
    // The blob cut by one byte still passes the length check and fails on its tag, which is now
    // read one byte too early. The one of 28 bytes is just below the least size of 29, and is
    // refused before any key is loaded.
    const std::string cases[] = {flipped, otherVersion, own.substr(0, own.size() - 1),
                                 own.substr(0, 28), ""};
    for (const std::string& damaged : cases) {
        SCOPED_TRACE(damaged.size());
        EXPECT_EQ(ErrorCodeOf(damaged), 13);
    }
    try {
        UnprotectData(flipped);
    } catch (const Windows::Error& error) {
        EXPECT_EQ(std::string(error.GetMessageText()), "Windows Error 0xd: The data is invalid.");
    }
}

TEST(DataProtection, KeyThatCannotBeMadeNamesItsFile) {
    testing_support::ScratchDirectory scratch;
    const std::string blocker = scratch.Join("not-a-folder");
    // An ordinary file where the key's folder should be, so making the folder fails. The temporary
    // stream closes it at the end of the statement.
    std::ofstream(blocker) << "x";
    const std::string keyPath = blocker + "/machine.key";
    testing_support::ScopedEnvironment key("FERRIO_MACHINE_KEY", keyPath.c_str());
    try {
        ProtectData("x");
        ADD_FAILURE() << "no error";
    } catch (const FileIOError& error) {
        EXPECT_NE(std::string(error.GetMessageText()).find(blocker), std::string::npos)
            << error.GetMessageText();
    }
}

TEST(DataProtection, KeyWriteThatFailsPartWayLeavesNoKeyAndNoTemporaryFile) {
    struct Case {
        const char* name;
        std::function<void(testing_support::FileCallFaults&)> arrange;
        // A reference, since type_info objects cannot be copied.
        const std::type_info& thrown;
        const char* codeText;
    };
    const Case cases[] = {
        {"short writes, then a full disk",
         [](testing_support::FileCallFaults& faults) {
             // Writes of at most 8 bytes, of which two pass: 16 of the 32 key bytes are written
             // before the disk is full.
             faults.LimitWrites(8);
             faults.Fail("PWrite", {ENOSPC, 1, "", 2});
         },
         typeid(DiskFullError), "Windows Error 0x70: There is not enough space on the disk."},
        {"flushing to disk fails",
         [](testing_support::FileCallFaults& faults) {
             faults.Fail("FSync", {EIO, 1, ""});
         },
         typeid(FilePermissionError),
         "Windows Error 0x1d: The system cannot write to the specified device."},
        {"the key cannot take its name",
         [](testing_support::FileCallFaults& faults) {
             // The key's bytes are written by then; the step that fails is the one that gives the
             // file its name.
             faults.Fail("Link", {EACCES, 1, "machine.key"});
         },
         typeid(FilePermissionError), "Windows Error 0x5: Access is denied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDirectory scratch;
        const std::string keyPath = scratch.Join("machine.key");
        testing_support::ScopedEnvironment key("FERRIO_MACHINE_KEY", keyPath.c_str());
        testing_support::FileCallFaults faults;
        c.arrange(faults);
        try {
            // Lives inside the try block, so the throw removes the faults and the checks after the
            // handler use the real file calls.
            const WindowsPlatform::ScopedFileSystemCalls installed(faults);
            ProtectData("x");
            ADD_FAILURE() << "no error";
        } catch (const FileIOError& error) {
            // Caught by reference, so typeid gives the class that was thrown; a class derived from
            // the expected one would not pass.
            EXPECT_EQ(typeid(error), c.thrown);
            EXPECT_EQ(error.GetFirstPath(), keyPath);
            EXPECT_NE(std::string(error.GetMessageText()).find(c.codeText), std::string::npos)
                << error.GetMessageText();
        }
        // Has to come before the next line, which makes a key in the same folder.
        EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));
        EXPECT_EQ(UnprotectData(ProtectData("x")), "x") << "the next use makes the key";
    }
}

// The key is in place, but whether its name outlasts a crash is not known: data protected
// with it could be lost with it, so the run fails, naming the key.
TEST(DataProtection, AKeyWhoseFolderCannotBeFlushedIsAFailureNamingTheKey) {
    testing_support::ScratchDirectory scratch;
    const std::string keyPath = scratch.Join("machine.key");
    testing_support::ScopedEnvironment key("FERRIO_MACHINE_KEY", keyPath.c_str());
    testing_support::FileCallFaults faults;
    faults.Fail("FSync", {EIO, 1, "", 1});  // the key's own flush passes, its folder's fails
    try {
        const WindowsPlatform::ScopedFileSystemCalls installed(faults);
        ProtectData("x");
        ADD_FAILURE() << "no error";
    } catch (const FileIOError& error) {
        // The flush that failed was the folder's, yet the error names the key file, which is what
        // the user has to look after.
        EXPECT_EQ(error.GetFirstPath(), keyPath);
        EXPECT_NE(std::string(error.GetMessageText())
                      .find("Windows Error 0x1d: The system cannot write to the specified device."),
                  std::string::npos)
            << error.GetMessageText();
    }
}

// A global because the notice is a plain function pointer, and a lambda that captures cannot be
// turned into one.
std::vector<std::string> g_announcedKeys;

// Installs a notice that records the key files announced, for the test's lifetime.
class AnnouncedKeys {
public:
    AnnouncedKeys() {
        // Drops what an earlier test collected.
        g_announcedKeys.clear();
        SetNewMachineKeyNotice(
            [](std::string_view keyFile) { g_announcedKeys.emplace_back(keyFile); });
    }
    ~AnnouncedKeys() { SetNewMachineKeyNotice(nullptr); }
    // A copy's destructor would remove the notice while the first object still relies on it.
    AnnouncedKeys(const AnnouncedKeys&) = delete;
    AnnouncedKeys& operator=(const AnnouncedKeys&) = delete;
    const std::vector<std::string>& Files() const { return g_announcedKeys; }
};

// A new key opens nothing sealed under the one it replaces: the user must hear of it,
// once, whichever use made it.
TEST(DataProtection, AKeyMadeAnewIsAnnouncedOnceWithItsFile) {
    const struct {
        const char* what;
        // The blob in the second case is 29 bytes of value 1: long enough and of the right
        // version, so the key is loaded, and made, before the tag fails.
        std::function<void()> firstUse;
    } cases[] = {
        {"sealing", [] { (void)ProtectData("secret"); }},
        {"opening a password sealed elsewhere",
         [] { EXPECT_EQ(ErrorCodeOf(std::string(1 + 12 + 16, '\x01')), 13); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScratchDirectory scratch;
        const std::string keyPath = scratch.Join("lib/machine.key");
        testing_support::ScopedEnvironment key("FERRIO_MACHINE_KEY", keyPath.c_str());
        const AnnouncedKeys announced;
        c.firstUse();
        EXPECT_EQ(announced.Files(), std::vector<std::string>{keyPath});
        // Two more uses find the key already in place, so the list must not grow.
        EXPECT_EQ(UnprotectData(ProtectData("again")), "again");
        EXPECT_EQ(announced.Files(), std::vector<std::string>{keyPath}) << "said once";
    }
}

TEST(DataProtection, AKeyAlreadyThereIsNotAnnounced) {
    testing_support::ScratchDirectory scratch;
    const std::string keyPath = scratch.Join("machine.key");
    // Any 32 bytes count as a key, since ReadKey checks the size alone.
    std::ofstream(keyPath, std::ios::binary) << std::string(32, 'k');
    testing_support::ScopedEnvironment key("FERRIO_MACHINE_KEY", keyPath.c_str());
    const AnnouncedKeys announced;
    EXPECT_EQ(UnprotectData(ProtectData("secret")), "secret");
    EXPECT_TRUE(announced.Files().empty());
}

TEST(DataProtection, ShortKeyFileIsReportedNotReplaced) {
    testing_support::ScratchDirectory scratch;
    const std::string keyPath = scratch.Join("machine.key");
    // Nine bytes, where a key has 32.
    std::ofstream(keyPath) << "too short";
    testing_support::ScopedEnvironment key("FERRIO_MACHINE_KEY", keyPath.c_str());
    EXPECT_THROW(ProtectData("x"), MachineKeyInvalid);
    // The old contents must still be there: had the file been replaced, a key that was merely
    // damaged could no longer be repaired by hand.
    std::ifstream in(keyPath);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "too short");
}

}  // namespace
