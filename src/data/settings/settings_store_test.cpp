/*
 * Checks the settings stores end to end against registry hives held in memory, or in a scratch
 * file for the last test. Most tests write through the shared client store or its typed view, then
 * look at the raw registry values with a separate read, so that a mistake made alike in writing
 * and reading still shows. The store and the view outlive each test, while the hives are new for
 * each one and carry all the stored state. Dates decide most outcomes: a write or deletion older
 * than the stored date is skipped.
 */
#include "data/settings/settings_store.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings/setting_obscuring.h"
#include "data/settings/subsection_settings.h"
#include "foundation/grammar/time_language.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"

namespace {

using namespace std::string_literals;
using WindowsPlatform::WindowsSettingIterator;
using WindowsPlatform::WindowsSettingStore;

// Spelled out in full instead of asked from the store, so a change in how the store builds its
// paths fails here.
constexpr std::string_view kClientKey = "Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client";
constexpr TimeInterval kSecond = 1'000'000;
// A whole number of seconds, because the stored date text has no smaller unit and a fraction would
// not survive being read back.
constexpr TimeInterval kSomeInstant = 1'700'000'000 * kSecond;

// Gives each test empty hives and shortcuts to the process-wide client store and settings.
class SettingsStoreTest : public ::testing::Test {
protected:
    // Reads one raw value of a Client setting, bypassing the store. The preset "(missing)" stays
    // when the read finds nothing, which keeps an absent value apart from an empty one.
    std::string Stored(std::string_view setting, std::string_view value) {
        std::string text = "(missing)";
        ReadRegistryString(RegistryRoot::LocalMachine,
                           std::string(kClientKey) + "\\" + std::string(setting), value, text);
        return text;
    }
    // Collects names in cursor order. A key without value or date is listed too, since the cursor
    // walks the keys.
    std::vector<std::string> Names(std::string_view subsection = "Client") {
        std::vector<std::string> names;
        for (WindowsSettingIterator cursor = store_.OpenSubsection(subsection); !cursor.AtEnd();
             cursor.Advance()) {
            names.push_back(cursor.CurrentName());
        }
        return names;
    }

    MemoryRegistryHive machine_{"HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    // Declared after both hives so that it is destroyed before them; the override must not outlive
    // the hives it refers to.
    RegistryHivesOverride override_{machine_, user_};
    WindowsSettingStore& store_ = GetClientSettingStore();
    CVNSubsectionSettings& client_ = GetClientSubsectionSettings();
};

TEST_F(SettingsStoreTest, ValueIsStoredWithItsEffectiveDate) {
    // Starts as true so that the check below proves SetValue clears the flag and does not just
    // leave it alone.
    bool skipped = true;
    EXPECT_TRUE(store_.SetValue("Client", "Color", "blue", kSomeInstant, &skipped));
    EXPECT_FALSE(skipped);
    EXPECT_EQ(Stored("Color", "value"), "blue");
    EXPECT_EQ(ParseTime(Stored("Color", "effective date")).ToMicrosecondsSinceEpoch(),
              kSomeInstant);

    // Looked up in lower case although written as "Color": registry key names ignore case.
    auto cursor = store_.OpenSetting("Client", "color");
    ASSERT_TRUE(cursor.has_value());
    EXPECT_FALSE(cursor->AtEnd());
    EXPECT_TRUE(cursor->CurrentExists());
    EXPECT_FALSE(cursor->CurrentIsDeleted());
    EXPECT_EQ(cursor->CurrentValue(), "blue");
    EXPECT_EQ(cursor->CurrentEffectiveDate(), kSomeInstant);
    EXPECT_TRUE(cursor->IsSingle());
    cursor->Advance();
    EXPECT_TRUE(cursor->AtEnd());

    EXPECT_FALSE(store_.OpenSetting("", "Color").has_value());
    EXPECT_FALSE(store_.OpenSetting("Client", "").has_value());
    // A missing setting still yields a cursor, one already at its end; only an empty subsection or
    // name yields none.
    EXPECT_TRUE(store_.OpenSetting("Client", "Missing")->AtEnd());
}

TEST_F(SettingsStoreTest, OlderDatesAreSkippedAndEqualDatesAreNot) {
    ASSERT_TRUE(store_.SetValue("Client", "Color", "blue", kSomeInstant));
    bool skipped = false;
    // One second older than the stored date, so nothing is written. A skipped SetValue answers
    // false, while the skipped MarkDeleted below answers true.
    EXPECT_FALSE(store_.SetValue("Client", "Color", "red", kSomeInstant - kSecond, &skipped));
    EXPECT_TRUE(skipped);
    EXPECT_EQ(Stored("Color", "value"), "blue");
    EXPECT_TRUE(store_.MarkDeleted("Client", "Color", kSomeInstant - kSecond, &skipped));
    EXPECT_TRUE(skipped);
    EXPECT_EQ(Stored("Color", "value"), "blue");

    // The same date as the stored one is enough to overwrite, and the flag left true by the
    // earlier calls must be reset.
    EXPECT_TRUE(store_.SetValue("Client", "Color", "green", kSomeInstant, &skipped));
    EXPECT_FALSE(skipped);
    EXPECT_EQ(Stored("Color", "value"), "green");
}

TEST_F(SettingsStoreTest, DeletedSettingKeepsItsDateAndHidesItsValue) {
    ASSERT_TRUE(client_.SetText("Color", "blue"));
    bool skipped = true;
    // SetText stamped the value with the current time, so the deletion is dated a minute ahead.
    // That makes it later than the value, and also later than the "late" write at the end of the
    // test, which must therefore be refused.
    ASSERT_TRUE(
        store_.MarkDeleted("Client", "Color", GetCurrentSystemTime() + 60 * kSecond, &skipped));
    EXPECT_FALSE(skipped);
    EXPECT_EQ(Stored("Color", "value"), "(missing)");

    bool found = true;
    EXPECT_EQ(client_.GetText("Color", &found), "");
    EXPECT_FALSE(found);
    // The key remains to hold the deletion date, so enumeration still stops at the deleted
    // setting.
    WindowsSettingIterator cursor = store_.OpenSubsection("Client");
    ASSERT_FALSE(cursor.AtEnd());
    EXPECT_TRUE(cursor.CurrentExists());
    EXPECT_TRUE(cursor.CurrentIsDeleted());
    EXPECT_FALSE(store_.SetValue("Client", "Color", "late", GetCurrentSystemTime()))
        << "an older value must not bring a deleted setting back";
}

TEST_F(SettingsStoreTest, TypedGettersFindOnlyTheirKind) {
    // One stored text and what each getter makes of it; an empty optional means the getter reports
    // not found. The field i64Unsigned is for GetInt64 called with kAcceptUnsignedInt64.
    struct Case {
        std::string text;
        std::optional<std::uint32_t> u32;
        std::optional<bool> boolean;
        std::optional<std::int64_t> i64;
        std::optional<std::int64_t> i64Unsigned;
        std::optional<std::uint64_t> u64;
    };
    // The rows sit on the limits of each type. For example, 4294967296 is one past 32 bits, and
    // 18446744073709551615 fits only the unsigned 64-bit getter, or becomes -1 when its bits are
    // taken as signed. A sign is accepted by the signed getter only.
    const Case cases[] = {
        {"0", 0, false, 0, 0, 0},
        {"1", 1, true, 1, 1, 1},
        {"2", 2, {}, 2, 2, 2},
        {"yes", {}, {}, {}, {}, {}},
        {"4294967295", 4294967295u, {}, 4294967295, 4294967295, 4294967295u},
        {"4294967296", {}, {}, 4294967296, 4294967296, 4294967296u},
        {"18446744073709551615", {}, {}, {}, -1, 18446744073709551615u},
        {"-9223372036854775808", {}, {}, INT64_MIN, INT64_MIN, {}},
        {"+42", {}, {}, 42, 42, {}},
        {"-", {}, {}, {}, {}, {}},
        {"", {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(client_.SetText("N", c.text));
        bool found = false;
        EXPECT_EQ(client_.GetUInt32("N", &found), c.u32.value_or(0));
        // Checked beside the value because a stored "0" and a failed parse both return 0.
        EXPECT_EQ(found, c.u32.has_value());
        EXPECT_EQ(client_.GetBool("N", &found), c.boolean.value_or(false));
        EXPECT_EQ(found, c.boolean.has_value());
        EXPECT_EQ(client_.GetInt64("N", 0, &found), c.i64.value_or(0));
        EXPECT_EQ(found, c.i64.has_value());
        EXPECT_EQ(client_.GetInt64("N", kAcceptUnsignedInt64, &found), c.i64Unsigned.value_or(0));
        EXPECT_EQ(found, c.i64Unsigned.has_value());
        EXPECT_EQ(client_.GetUInt64("N", &found), c.u64.value_or(0));
        EXPECT_EQ(found, c.u64.has_value());
    }
    bool found = true;
    EXPECT_EQ(client_.GetUInt32("Missing", &found), 0u);
    EXPECT_FALSE(found);

    // Stored as 18446744073709551615, so reading it back needs the option.
    ASSERT_TRUE(client_.SetInt64("Signed", -1));
    EXPECT_EQ(client_.GetInt64("Signed", kAcceptUnsignedInt64), -1);
    ASSERT_TRUE(client_.SetBool("Flag", true));
    EXPECT_TRUE(client_.GetBool("Flag"));
    ASSERT_TRUE(client_.SetLocation("Folder", FileLocation("/var/opt/x")));
    EXPECT_EQ(client_.GetLocation("Folder").GetText(), "/var/opt/x");
}

TEST_F(SettingsStoreTest, ValueOfAnotherTypeReadsAsEmptyText) {
    const AutoRegistryKey key = CreateRegistryKey(AutoRegistryKey(RegistryRoot::LocalMachine),
                                                  std::string(kClientKey) + "\\Odd");
    // The s suffix keeps all four bytes; as a plain C string the data would end at the first zero
    // byte.
    SetRegistryValue(key, "value", REG_DWORD, "\1\0\0\0"s);
    bool found = false;
    EXPECT_EQ(client_.GetText("Odd", &found), "");
    // The value exists, so it counts as found even though it gives no text.
    EXPECT_TRUE(found);
}

TEST_F(SettingsStoreTest, PrefixDeletionRemovesEveryMatchDuringEnumeration) {
    for (const char* name :
         {"_CVNClient_A", "_CVNClient_B", "_CVNClient_C", "CVN_X", "_CVNRelay_Z"}) {
        ASSERT_TRUE(client_.SetText(name, "x"));
    }
    // Four names match, and removing a key moves the later ones down one index, so a loop that
    // stepped on after each deletion would leave some behind. CVN_X lacks the leading underscore
    // and stays.
    EXPECT_TRUE(store_.DeleteSettingsWithPrefix("Client", "_CVN"));
    EXPECT_EQ(Names(), std::vector<std::string>{"CVN_X"});
    EXPECT_TRUE(store_.DeleteSettingsWithPrefix("Client", "cvn"))
        << "the prefix compares byte for byte";
    EXPECT_EQ(Names(), std::vector<std::string>{"CVN_X"});
    // Every name begins with the empty prefix, so this clears the subsection.
    EXPECT_TRUE(store_.DeleteSettingsWithPrefix("Client", ""));
    EXPECT_TRUE(Names().empty());
}

TEST_F(SettingsStoreTest, DeleteSettingLeavesEmptyKeysAlone) {
    ASSERT_TRUE(EnsureRegistryKey(RegistryRoot::LocalMachine, std::string(kClientKey) + "\\Empty"));
    ASSERT_TRUE(client_.SetText("Full", "x"));
    // A key with neither value nor date is not an existing setting: the call succeeds and the key
    // stays, as the final list shows.
    EXPECT_TRUE(store_.DeleteSetting("Client", "Empty"));
    EXPECT_TRUE(store_.DeleteSetting("Client", "Full"));
    EXPECT_TRUE(store_.DeleteSetting("Client", "Never"));
    EXPECT_EQ(Names(), std::vector<std::string>{"Empty"});
}

TEST_F(SettingsStoreTest, EffectiveDatesAreClearedInEverySubsection) {
    ASSERT_TRUE(client_.SetText("A", "1"));
    ASSERT_TRUE(store_.SetValue("Relay", "B", "2", kSomeInstant));
    EXPECT_TRUE(store_.ClearAllEffectiveDates());
    EXPECT_EQ(Stored("A", "effective date"), "(missing)");
    EXPECT_EQ(Stored("A", "value"), "1");
    // The Relay date was cleared by the same call, and an absent date reads as kNoEffectiveDate.
    EXPECT_EQ(store_.OpenSetting("Relay", "B")->CurrentEffectiveDate(), kNoEffectiveDate);

    ASSERT_TRUE(store_.SetValue("Relay", "C", "3", kSomeInstant));
    EXPECT_TRUE(store_.DeleteAllSettings());
    EXPECT_TRUE(Names("Relay").empty());
    EXPECT_TRUE(Names("Client").empty());
    EXPECT_TRUE(store_.FlushBase());
    // Fails because the setting's key was deleted above, while the base key can still be flushed.
    EXPECT_FALSE(store_.FlushSetting("Client", "A"));
}

TEST_F(SettingsStoreTest, ObscuredSettingsAreStoredObscured) {
    testing_support::ScratchDirectory scratch;
    const std::string keyPath = scratch.Join("machine.key");
    // Keeps the key path inside the scratch directory for this test. Being declared after the
    // directory, the variable is restored before the directory goes away.
    const testing_support::ScopedEnvironment key("FERRIO_MACHINE_KEY", keyPath.c_str());

    ASSERT_TRUE(client_.SetText("_CVNClient_Comm_ProxyPass", "secret"));
    const std::string stored = Stored("_CVNClient_Comm_ProxyPass", "value");
    EXPECT_TRUE(IsObscuredSettingText(stored));
    EXPECT_EQ(UnobscureSettingText(stored), "secret");

    // Text that is already obscured is stored as it is, not obscured a second time.
    const std::string obscured = ObscureSettingText("other");
    ASSERT_TRUE(client_.SetText("_CVNClient_Comm_ProxyPass", obscured));
    EXPECT_EQ(Stored("_CVNClient_Comm_ProxyPass", "value"), obscured);

    ASSERT_TRUE(client_.SetText("_cvnclient_comm_proxypass", "plain"));
    EXPECT_EQ(Stored("_cvnclient_comm_proxypass", "value"), "plain")
        << "the list matches names exactly";
    EXPECT_TRUE(ObfuscatedSettingNames().Contains("EmailServerPassword"));
    EXPECT_FALSE(ObfuscatedSettingNames().Contains("Proxy_Password"));
}

TEST_F(SettingsStoreTest, ClientSettingReadsAsLocationOrDefault) {
    FileLocation location;
    EXPECT_FALSE(
        ReadClientSetting("_CVNClient_JobThread_DebugOutPath", location, FileLocation("/default")));
    EXPECT_EQ(location.GetText(), "/default");
    ASSERT_TRUE(client_.SetText("_CVNClient_JobThread_DebugOutPath", "/var/log/jobs/"));
    EXPECT_TRUE(
        ReadClientSetting("_CVNClient_JobThread_DebugOutPath", location, FileLocation("/default")));
    // The trailing slash is dropped when the text becomes a FileLocation.
    EXPECT_EQ(location.GetText(), "/var/log/jobs");
    EXPECT_EQ(PrependDoubleUnderscore("RelayServer1"), "__RelayServer1");
}

// Uses a file hive so that the exact text on disk can be compared.
TEST(SettingsStoreFile, DatesAreWrittenInTheLocalZoneOffset) {
    testing_support::ScratchDirectory scratch;
    FileRegistryHive machine(scratch.Join("machine.reg"), "HKEY_LOCAL_MACHINE");
    MemoryRegistryHive user("HKEY_CURRENT_USER");
    const RegistryHivesOverride override(machine, user);
    {
        // The inner block restores TZ before the second tzset call, which makes the C library take
        // up the old zone again; otherwise later tests would run with this one.
        const testing_support::ScopedEnvironment zone("TZ", "Asia/Kolkata");
        ::tzset();
        ASSERT_TRUE(GetClientSettingStore().SetValue("Client", "Color", "blue", kSomeInstant));
    }
    ::tzset();
    std::ifstream in(scratch.Join("machine.reg"));
    std::stringstream text;
    text << in.rdbuf();
    // The instant is 22:13:20 UTC on 14 November 2023; adding 5:30 gives 03:43:20 on the 15th.
    EXPECT_NE(
        text.str().find(
            "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client\\Color]\n"
            "\"value\"=\"blue\"\n"
            "\"effective date\"=\"Wed, 15 Nov 2023 03:43:20 +0530\"\n"),
        std::string::npos)
        << text.str();
    // Read under the restored zone, yet the same instant results because the text carries its own
    // offset.
    EXPECT_EQ(GetClientSettingStore().OpenSetting("Client", "Color")->CurrentEffectiveDate(),
              kSomeInstant);
}

}  // namespace
