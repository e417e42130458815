/*
 * Checks how the client's masthead path is derived from the StoragePath registry value, and which
 * error each unusable value gives. The fixture puts in-memory hives in place of the registry roots
 * and a recording back end in place of the log, so a test stores a value, calls the lookup and
 * then inspects the path, the exception and the logged lines.
 */
#include "foundation/client_masthead_location.h"

#include "foundation/log_line.h"
#include "foundation/windows_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

constexpr std::string_view kOptions = "SOFTWARE\\Corvane\\ZurodivizuRozoza\\GlobalOptions";

// Accepts every channel, so an unexpected message on any of them also makes the checks for an
// empty log fail.
class RecordingLog : public LogLineBackEnd {
public:
    bool IsChannelEnabled(std::string_view) override { return true; }
    void WriteLine(std::string_view channel, std::string_view message) override {
        lines.push_back(std::string(channel) + ": " + std::string(message));
    }
    std::vector<std::string> lines;
};

// The destructor puts the previous back end back before the members are destroyed, so the log
// never points at a dead log_. The override is declared after the hives it refers to and therefore
// goes first.
class ClientMastheadLocationTest : public ::testing::Test {
protected:
    ClientMastheadLocationTest() { previous_ = SetLogLineBackEnd(&log_); }
    ~ClientMastheadLocationTest() override { SetLogLineBackEnd(previous_); }

    // Takes the type and the raw bytes, so a test can store text that is of the wrong type, cut
    // short or without a terminator.
    void SetStoragePath(std::uint32_t type, const std::string& data) {
        SetRegistryValue(CreateRegistryKey(AutoRegistryKey(RegistryRoot::LocalMachine), kOptions), "StoragePath",
                         type, data);
    }

    MemoryRegistryHive machine_{"HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    RegistryHivesOverride override_{machine_, user_};
    RecordingLog log_;
    LogLineBackEnd* previous_ = nullptr;
};

TEST_F(ClientMastheadLocationTest, MastheadLiesInTheStorageFolder) {
    // The separator is added only where the folder lacks one; both spellings give the same path.
    for (const char* folder : {"/var/opt/client", "/var/opt/client/"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(WriteRegistryString(RegistryRoot::LocalMachine, kOptions, "StoragePath", folder));
        EXPECT_EQ(LocateClientActionSiteMasthead().GetText(), "/var/opt/client/ActionSite.amdm");
    }
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ClientMastheadLocationTest, MissingOrUnusableStoragePathFails) {
    try {
        LocateClientActionSiteMasthead();
        ADD_FAILURE() << "no error";
    } catch (const Windows::Error& error) {
        EXPECT_EQ(error.GetErrorCode(), 2);
    }
    // No bytes at all counts as an empty value, and the registry read itself fails.
    SetStoragePath(REG_SZ, ""s);
    EXPECT_THROW(LocateClientActionSiteMasthead(), RegistryValueIsEmpty);
    // The text is well formed, but the expandable type is refused.
    SetStoragePath(REG_EXPAND_SZ, "/\0x\0\0\0"s);
    EXPECT_THROW(LocateClientActionSiteMasthead(), WrongRegistryType);
    EXPECT_TRUE(log_.lines.empty());

    // One UTF-16 NUL is two bytes, so the value is not empty although its text is; this case alone
    // is logged as critical.
    SetStoragePath(REG_SZ, "\0\0"s);
    EXPECT_THROW(LocateClientActionSiteMasthead(), UnknownMastheadLocation);
    EXPECT_EQ(log_.lines, std::vector<std::string>{"critical: Client StoragePath Registry entry missing."});
}

TEST_F(ClientMastheadLocationTest, TextEndsAtItsFirstNulAndOddSizesAreRoundedUp) {
    // The bytes are UTF-16, low byte first: "/", "a", NUL, "/", "b". The s suffix keeps the
    // embedded NULs, where a plain literal would end at the first.
    SetStoragePath(REG_SZ, "/\0a\0\0\0/\0b\0"s);
    EXPECT_EQ(ReadRegistrySZValue(RegistryRoot::LocalMachine, kOptions, "StoragePath"), "/a");
    // Three bytes are one and a half units; the missing high byte counts as zero and gives "c".
    SetStoragePath(REG_SZ, "/\0c"s);
    EXPECT_EQ(ReadRegistrySZValue(RegistryRoot::LocalMachine, kOptions, "StoragePath"), "/c");
}

}  // namespace
