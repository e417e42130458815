#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foundation/registry/registry.h"
#include "testing/scratch_directory.h"
#include "tool/settings/server_folders.h"

namespace {

// A machine hive file as an administrator writes it. The process binds its registry files
// once, so the test puts a hive on its own file in their place.
class MachineSettingsTest : public ::testing::Test {
protected:
    void WriteMachineHive(const std::string& sections) {
        std::ofstream(folder_.Join("machine.reg")) << "Windows Registry Editor Version 5.00\n\n"
                                                   << sections;
    }

    testing_support::ScratchDirectory folder_;
    FileRegistryHive machine_{folder_.Join("machine.reg"), "HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    RegistryHivesOverride hives_{machine_, user_};
};

TEST_F(MachineSettingsTest, ServerFoldersComeFromTheServerSettings) {
    WriteMachineHive(
        "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ruzodazuri Rarede]\n"
        "\"EnterpriseServerFolder\"=\"/opt/server\"\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ruzodazuri Rarede\\GlobalOptions]\n"
        "\"StoragePath\"=\"\"\n");
    EXPECT_EQ(GetServerFolder().GetText(), "/opt/server");
    try {
        static_cast<void>(GetServerStoragePath());
        ADD_FAILURE() << "an empty storage path has no fallback";
    } catch (const MissingRegistrySetting& missing) {
        EXPECT_EQ(missing.GetMessageText(), "Ruzodazuri Rarede/StoragePath regkey missing");
    }
    WriteMachineHive("");
    EXPECT_THROW(static_cast<void>(GetServerFolder()), MissingRegistrySetting);
}

}  // namespace
