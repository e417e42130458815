/*
 * Writes registry text to a scratch hive file, puts that hive in place of the process's own, and
 * checks what the server folder and vendor server readers return or throw. The tests rewrite the
 * file between checks and expect the next read to see the new content. Exception texts are
 * compared whole, since they tell an administrator which setting is missing and, for the vendor
 * servers, where to give it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foundation/registry/registry.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"
#include "tool/settings/server_folders.h"
#include "tool/settings/vendor_servers.h"

namespace {

// A machine hive file as an administrator writes it. The process binds its registry files
// once, so the test puts a hive on its own file in their place.
class MachineSettingsTest : public ::testing::Test {
protected:
    // Replaces the whole file: opening the stream truncates it, so settings from an earlier call
    // are gone. The temporary stream is closed at the end of the statement, before a reader can
    // look.
    void WriteMachineHive(const std::string& sections) {
        std::ofstream(folder_.Join("machine.reg")) << "Windows Registry Editor Version 5.00\n\n"
                                                   << sections;
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before its
    // path is taken, and both hives before the override is given them.
    testing_support::ScratchDirectory folder_;
    // Where a message tells the administrator to give a setting.
    testing_support::ScopedEnvironment registryFolder_{"FERRIO_REGISTRY_DIR",
                                                       folder_.Path().c_str()};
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

TEST_F(MachineSettingsTest, VendorServersComeFromTheToolSettings) {
    WriteMachineHive(
        "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio]\n"
        "\"SupportSiteAddress\"=\"https://content.test/cgi-bin/cvgather/cvnsupport\"\n"
        "\"WebUISiteListServer\"=\"\"\n");
    EXPECT_EQ(ReadSupportSiteAddress(), "https://content.test/cgi-bin/cvgather/cvnsupport");
    try {
        static_cast<void>(RequireWebUISiteListServer());
        ADD_FAILURE() << "an empty server is none";
    } catch (const MissingVendorServerSetting& missing) {
        EXPECT_EQ(missing.GetMessageText(),
                  "The vendor server setting WebUISiteListServer is not set: give it under "
                  "HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio in " +
                      folder_.Join("machine.reg") + ".");
    }
    // This text replaces the earlier one whole, so the support site address read above is gone and
    // the last check must find none.
    WriteMachineHive(
        "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio]\n"
        "\"WebUISiteListServer\"=\"https://download.test\"\n");
    EXPECT_EQ(RequireWebUISiteListServer(), "https://download.test");
    EXPECT_EQ(ReadSupportSiteAddress(), std::nullopt);
}

// A fresh machine lacks every setting: one message must let one edit give them all.
TEST_F(MachineSettingsTest, AMissingVendorServerSettingIsToldWithEveryOtherOneMissing) {
    const std::string where = "under HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio in " +
                              folder_.Join("machine.reg") + ".";
    // The first two cases ask for different settings and expect the same text, because the names
    // come in a fixed order. In the third, the setting that is present stays out of the text and
    // the wording turns singular.
    const struct {
        const char* name;
        std::string settings;
        std::string_view asked;
        std::string message;
    } cases[] = {
        {"a fresh machine, asked for the list server", "", kWebUISiteListServerSetting,
         "The vendor server settings SupportSiteAddress and WebUISiteListServer are not set: "
         "give them " +
             where},
        {"a fresh machine, asked for the support site", "", kSupportSiteAddressSetting,
         "The vendor server settings SupportSiteAddress and WebUISiteListServer are not set: "
         "give them " +
             where},
        {"the list server set", "\"WebUISiteListServer\"=\"https://download.test\"\n",
         kSupportSiteAddressSetting,
         "The vendor server setting SupportSiteAddress is not set: give it " + where},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteMachineHive("[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio]\n" + c.settings);
        // The exception is built directly, without a reader throwing it. Its constructor reads the
        // settings itself, so the hive has to be written first.
        EXPECT_EQ(MissingVendorServerSetting(c.asked).GetMessageText(), c.message);
    }
}

}  // namespace
