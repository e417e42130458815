/*
 * Tests the masthead lookup against in-memory registry hives, so the machine's own settings play
 * no part. Each test stores a StoragePath, calls the code and checks the result or exception, and
 * two of them also check the captured log.
 */
#include "foundation/system/client_masthead_location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors/windows_error.h"
#include "testing/log_capture.h"

namespace {

using namespace std::string_literals;

constexpr std::string_view kOptions = "SOFTWARE\\Corvane\\ZurodivizuRozoza\\GlobalOptions";

class ClientMastheadLocationTest : public ::testing::Test {
protected:
    // Takes raw bytes, so tests can store wrong types and malformed sizes.
    void SetStoragePath(std::uint32_t type, const std::string& data) {
        SetRegistryValue(CreateRegistryKey(AutoRegistryKey(RegistryRoot::LocalMachine), kOptions),
                         "StoragePath", type, data);
    }

    // The hives are declared before the override that refers to them, so they are destroyed after
    // it.
    MemoryRegistryHive machine_{"HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    RegistryHivesOverride override_{machine_, user_};
    testing_support::LogCapture log_{"critical", "debug", "database"};
};

TEST_F(ClientMastheadLocationTest, MastheadLiesInTheStorageFolder) {
    // With or without a trailing slash, the joined path must hold exactly one separator.
    for (const char* folder : {"/var/opt/client", "/var/opt/client/"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(
            WriteRegistryString(RegistryRoot::LocalMachine, kOptions, "StoragePath", folder));
        EXPECT_EQ(LocateClientActionSiteMasthead().GetText(), "/var/opt/client/ActionSite.amdm");
    }
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(ClientMastheadLocationTest, MissingOrUnusableStoragePathFails) {
    try {
        LocateClientActionSiteMasthead();
        ADD_FAILURE() << "no error";
    } catch (const Windows::Error& error) {
        // Windows error 2 is "file not found": here the key itself does not exist yet.
        EXPECT_EQ(error.GetErrorCode(), 2);
    }
    SetStoragePath(REG_SZ, ""s);
    EXPECT_THROW(LocateClientActionSiteMasthead(), RegistryValueIsEmpty);
    // The bytes are well-formed text, "/x" with its terminator, so only the type can be at fault.
    SetStoragePath(REG_EXPAND_SZ, "/\0x\0\0\0"s);
    EXPECT_THROW(LocateClientActionSiteMasthead(), WrongRegistryType);
    EXPECT_TRUE(log_.Lines().empty());

    // A lone terminator is two bytes, so the value is not empty, but its text is.
    SetStoragePath(REG_SZ, "\0\0"s);
    EXPECT_THROW(LocateClientActionSiteMasthead(), UnknownMastheadLocation);
    EXPECT_EQ(log_.Lines(),
              std::vector<std::string>{"critical: Client StoragePath Registry entry missing."});
}

TEST_F(ClientMastheadLocationTest, TextEndsAtItsFirstNulAndOddSizesAreRoundedUp) {
    // The s suffix keeps the embedded NULs. The units spell "/a", NUL, "/b", and reading must stop
    // at the NUL.
    SetStoragePath(REG_SZ, "/\0a\0\0\0/\0b\0"s);
    EXPECT_EQ(ReadRegistrySZValue(RegistryRoot::LocalMachine, kOptions, "StoragePath"), "/a");
    // Three bytes: the "c" lacks its high byte, which padding supplies.
    SetStoragePath(REG_SZ, "/\0c"s);
    EXPECT_EQ(ReadRegistrySZValue(RegistryRoot::LocalMachine, kOptions, "StoragePath"), "/c");
}

}  // namespace
