/*
 * Checks the registry places that the four setting kinds map to, and what text and number settings
 * return for stored, absent and unusable values. The first test compares computed locations and
 * touches no hive. The others put two in-memory hives in place of the registry, store values
 * through the registry helpers and only then construct settings, because Value() just returns what
 * was read at construction.
 */
#include "foundation/system/named_setting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Gives a test its own pair of hives, so values stored by one test are not seen by another.
class NamedSettingTest : public ::testing::Test {
protected:
    void SetText(RegistryRoot root, const std::string& key, const std::string& name,
                 const std::string& text) {
        ASSERT_TRUE(WriteRegistryString(root, key, name, text));
    }

    MemoryRegistryHive machine_{"HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    // Must stay declared after both hives: members are built in order and destroyed in reverse, so
    // the override ends before the hives it was given go away.
    RegistryHivesOverride override_{machine_, user_};
};

TEST(NamedSettingLayout, KindsNameTheirKeys) {
    struct Case {
        std::int32_t kind;
        const char* module;
        RegistryRoot root;
        std::string key;
        std::string value;
    };
    const std::string client = "Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client\\";
    // An empty module drops its whole path segment in kind 0, but in kind 2 it leaves its
    // separators, giving "_App__Var". Kind 3 differs from kind 2 by a second leading underscore.
    const Case cases[] = {
        {0, "Mod", RegistryRoot::CurrentUser, "Software\\Corvane\\App\\Mod", "Var"},
        {0, "", RegistryRoot::CurrentUser, "Software\\Corvane\\App", "Var"},
        {1, "Mod", RegistryRoot::LocalMachine, "Software\\Corvane\\App\\Mod", "Var"},
        {2, "Mod", RegistryRoot::LocalMachine, client + "_App_Mod_Var", "value"},
        {2, "", RegistryRoot::LocalMachine, client + "_App__Var", "value"},
        {3, "Mod", RegistryRoot::LocalMachine, client + "__App_Mod_Var", "value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.module);
        const auto location = LocateNamedSetting(c.kind, "App", c.module, "Var");
        // Stops before the dereferences below, which an empty optional would make undefined.
        ASSERT_TRUE(location.has_value());
        EXPECT_EQ(location->root, c.root);
        EXPECT_EQ(location->key, c.key);
        EXPECT_EQ(location->valueName, c.value);
    }
    EXPECT_FALSE(LocateNamedSetting(4, "App", "Mod", "Var").has_value());
    EXPECT_FALSE(LocateNamedSetting(-1, "App", "Mod", "Var").has_value());
}

TEST_F(NamedSettingTest, TextsOfTheFourKindsReadWithTheirDefaults) {
    const std::string client = "Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client\\";
    SetText(RegistryRoot::CurrentUser, "Software\\Corvane\\App", "Var", "user");
    SetText(RegistryRoot::LocalMachine, "Software\\Corvane\\App\\Mod", "Var", "machine");
    SetText(RegistryRoot::LocalMachine, client + "_App_Mod_Var", "value", "");
    SetText(RegistryRoot::LocalMachine, client + "__App_Mod_Var", "value", "kind 3");

    EXPECT_EQ(ConfigurationString(0, "App", "", "Var", "d").Value(), "user");
    EXPECT_EQ(ConfigurationString(1, "App", "Mod", "Var", "d").Value(), "machine");
    EXPECT_EQ(ConfigurationString(2, "App", "Mod", "Var", "d").Value(), "")
        << "an empty text is a value";
    EXPECT_EQ(ConfigurationString(3, "App", "Mod", "Var", "d").Value(), "kind 3");
    // The key exists but holds no value "Other", so the default stands.
    EXPECT_EQ(ConfigurationString(1, "App", "Mod", "Other", "d").Value(), "d");
    // Kind 5 has no location, and the constructor settles for the default instead of throwing.
    EXPECT_EQ(ConfigurationString(5, "App", "Mod", "Var", "d").Value(), "d");

    ASSERT_TRUE(
        CreateRegistryKey(AutoRegistryKey(RegistryRoot::LocalMachine), "Software\\Corvane\\T")
            .IsOpen());
    // The s suffix keeps the embedded zeros, so four bytes are stored: "x" and a terminator in
    // UTF-16LE.
    SetRegistryValue(
        OpenRegistryKey(AutoRegistryKey(RegistryRoot::LocalMachine), "Software\\Corvane\\T"), "Var",
        REG_EXPAND_SZ, "x\0\0\0"s);
    EXPECT_EQ(ConfigurationString(1, "T", "", "Var", "d").Value(), "d")
        << "another type leaves the default";
}

TEST_F(NamedSettingTest, NumbersReadDwordsOrDecimalTexts) {
    const std::string client = "Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client\\_App_Mod_";
    ASSERT_TRUE(
        WriteRegistryDword(RegistryRoot::LocalMachine, "Software\\Corvane\\App\\Mod", "Dword", 30));
    SetText(RegistryRoot::LocalMachine, "Software\\Corvane\\App\\Mod", "Text", "30");
    EXPECT_EQ(ConfigurationNumber(1, "App", "Mod", "Dword", 7).Value(), 30u);
    EXPECT_EQ(ConfigurationNumber(1, "App", "Mod", "Text", 7).Value(), 7u)
        << "kind 1 reads only a dword";

    // The text must be digits from start to end: signs, blanks and a hex prefix give the default
    // 7. 4294967295 is the largest 32-bit value; one more overflows and gives 7 too.
    const std::pair<std::string, std::uint32_t> texts[] = {
        {"0", 0},          {"4294967295", 4294967295u},
        {"4294967296", 7}, {"abc", 7},
        {"", 7},           {"-1", 7},
        {"+1", 7},         {" 1", 7},
        {"1 ", 7},         {"0x10", 7},
    };
    for (const auto& [text, expected] : texts) {
        SCOPED_TRACE(text);
        SetText(RegistryRoot::LocalMachine, client + "N", "value", text);
        EXPECT_EQ(ConfigurationNumber(2, "App", "Mod", "N", 7).Value(), expected);
    }
    EXPECT_EQ(ConfigurationNumber(2, "App", "Mod", "Missing", 80).Value(), 80u);
}

TEST_F(NamedSettingTest, WriteStoresTextAndKeepsIt) {
    ConfigurationString setting(2, "Ruzodazuri Rarede", "ClientRegister", "ProxyPass", "");
    setting.Write("{obf}abc");
    EXPECT_EQ(setting.Value(), "{obf}abc");
    // A second object has to fetch the text from the registry, which shows that Write did more
    // than change its own copy.
    EXPECT_EQ(
        ConfigurationString(2, "Ruzodazuri Rarede", "ClientRegister", "ProxyPass", "").Value(),
        "{obf}abc");
    std::string text;
    EXPECT_TRUE(
        ReadRegistryString(RegistryRoot::LocalMachine,
                           "Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client\\_Ruzodazuri "
                           "Rarede_ClientRegister_ProxyPass",
                           "value", text));

    // The line break in the module name makes the key one that the registry layer refuses, so the
    // write fails.
    ConfigurationString refused(1, "App", "Bad\nModule", "Var", "old");
    EXPECT_THROW(refused.Write("new"), ConfigurationStringWriteError);
    EXPECT_EQ(refused.Value(), "old");
}

}  // namespace
