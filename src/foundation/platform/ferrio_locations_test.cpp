/*
 * Checks where the registry files, the user data folder and the machine key file land under
 * different environment settings. Each row of a table gives values for four variables and the four
 * paths expected from them; scoped objects apply the values for one pass of the loop. HOME is
 * fixed around the whole table, so that the expected defaults do not depend on the account running
 * the test. A second test takes HOME away.
 */
#include "foundation/platform/ferrio_locations.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/scoped_environment.h"

namespace {

TEST(FerrioLocations, EnvironmentMovesEachFileAndEmptyCountsAsUnset) {
    struct Case {
        const char* name;
        const char* registryDir;
        const char* configHome;
        const char* dataHome;
        const char* machineKey;
        std::string machineRegistry;
        std::string userRegistry;
        std::string userData;
        std::string key;
    };
    // In the last row the registry folder wins over XDG_CONFIG_HOME: with /srv/reg and /cfg both
    // given, user.reg is expected directly in /srv/reg, with no ferrio folder between.
    const Case cases[] = {
        {"defaults", nullptr, nullptr, nullptr, nullptr, "/etc/ferrio/machine.reg",
         "/home/h/.config/ferrio/user.reg", "/home/h/.local/share", "/var/lib/ferrio/machine.key"},
        {"empty is unset", "", "", "", "", "/etc/ferrio/machine.reg",
         "/home/h/.config/ferrio/user.reg", "/home/h/.local/share", "/var/lib/ferrio/machine.key"},
        {"XDG folders", nullptr, "/cfg", "/data", nullptr, "/etc/ferrio/machine.reg",
         "/cfg/ferrio/user.reg", "/data", "/var/lib/ferrio/machine.key"},
        {"registry folder holds both hives", "/srv/reg", "/cfg", nullptr, "/keys/k",
         "/srv/reg/machine.reg", "/srv/reg/user.reg", "/home/h/.local/share", "/keys/k"},
    };
    const testing_support::ScopedEnvironment home("HOME", "/home/h");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::ScopedEnvironment registryDir("FERRIO_REGISTRY_DIR", c.registryDir);
        const testing_support::ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        const testing_support::ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        const testing_support::ScopedEnvironment machineKey("FERRIO_MACHINE_KEY", c.machineKey);
        EXPECT_EQ(WindowsPlatform::MachineRegistryFile(), c.machineRegistry);
        EXPECT_EQ(WindowsPlatform::UserRegistryFile(), c.userRegistry);
        EXPECT_EQ(WindowsPlatform::UserDataFolder(), c.userData);
        EXPECT_EQ(WindowsPlatform::MachineKeyFile(), c.key);
    }
    EXPECT_EQ(WindowsPlatform::UserCrashReportFolder("/home/h/.local/share"),
              "/home/h/.local/share/Corvane");
}

TEST(FerrioLocations, HomeFolderWithoutHomeComesFromTheAccount) {
    const testing_support::ScopedEnvironment home("HOME", nullptr);
    const std::string folder = WindowsPlatform::HomeFolder();
    EXPECT_FALSE(folder.empty());
    // The account's folder differs between machines, so the test asks only for an absolute path.
    EXPECT_EQ(folder.front(), '/');
}

}  // namespace
