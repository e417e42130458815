/*
 * Checks the proxy configuration against in-memory registry hives and a machine key kept in a
 * scratch directory. Each test fills the settings, constructs a configuration and compares what it
 * returns with what is stored afterwards, because asking for the password can change the store.
 * Two tests make that step fail: one through a hive that refuses changes, one through a value
 * obscured under a different key.
 */
#include "data/settings/parent_relay_configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/settings/setting_obscuring.h"
#include "foundation/errors/failure_context.h"
#include "testing/log_capture.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"

namespace {

constexpr std::string_view kSettings = "Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client\\";

// A hive that can be read but refuses every change, as a read-only file would.
class ReadOnlyHive : public RegistryHive {
public:
    explicit ReadOnlyHive(RegistryHive& inner) : inner_(inner) {}
    std::uint32_t Read(const std::function<void(const RegistryKeyNode&)>& look) override {
        return inner_.Read(look);
    }
    // The change function is not even called, so the inner hive stays untouched. The inner hive
    // must outlive this wrapper, which holds only a reference.
    std::uint32_t Change(const std::function<std::uint32_t(RegistryKeyNode&)>&) override {
        return ERROR_ACCESS_DENIED;
    }

private:
    RegistryHive& inner_;
};

class ParentRelayConfigurationTest : public ::testing::Test {
protected:
    static std::string Key(std::string_view variable) {
        return std::string(kSettings) + "_Ruzodazuri Rarede_ClientRegister_" +
               std::string(variable);
    }
    void Set(std::string_view variable, std::string_view text) {
        ASSERT_TRUE(WriteRegistryString(RegistryRoot::LocalMachine, Key(variable), "value", text));
    }
    // The read's status is ignored and the text starts out empty, so a test that needs to tell an
    // absent value from an empty one must look for the key itself.
    std::string Stored(std::string_view variable) {
        std::string text;
        ReadRegistryString(RegistryRoot::LocalMachine, Key(variable), "value", text);
        return text;
    }

    testing_support::ScratchDirectory scratch_;
    // The order matters: the path needs the scratch directory, and the environment entry takes a
    // pointer into this string. The override likewise comes after both hives, so that it is
    // destroyed before them.
    const std::string keyPath_ = scratch_.Join("machine.key");
    testing_support::ScopedEnvironment key_{"FERRIO_MACHINE_KEY", keyPath_.c_str()};
    MemoryRegistryHive machine_{"HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    RegistryHivesOverride override_{machine_, user_};
    // Every channel, to show that no secret reaches a log.
    testing_support::LogCapture log_{"critical", "debug", "database"};
};

TEST_F(ParentRelayConfigurationTest, EmptyRegistryGivesTheDefaults) {
    const ParentRelayConfiguration relay;
    EXPECT_EQ(relay.GetProxyHost(), "");
    EXPECT_EQ(relay.GetProxyUser(), "");
    // Asking for the password is the one getter that can write, so it has to be called before the
    // check that no ProxyPass key was created.
    EXPECT_EQ(relay.GetProxyPassword(), "");
    EXPECT_EQ(relay.GetProxyPort(), 80u);
    EXPECT_EQ(relay.GetProxyExceptionList(), "127.0.0.1,localhost");
    EXPECT_EQ(relay.GetProxyAuthMethods(), "");
    EXPECT_FALSE(relay.UseProxyForDownstream());
    EXPECT_FALSE(relay.UseProxySecureTunnel());
    EXPECT_FALSE(RegistryKeyExists(AutoRegistryKey(RegistryRoot::LocalMachine), Key("ProxyPass")))
        << "reading writes nothing";
}

TEST_F(ParentRelayConfigurationTest, SettingsAreReadFromTheClientStore) {
    Set("ProxyServer", "proxy.example");
    Set("ProxyUser", "alice");
    Set("ProxyPort", "3128");
    // A setting that is present but empty replaces the default, so the built-in exceptions do not
    // come back.
    Set("ProxyExceptionList", "");
    Set("ProxyAuthMethodsAllowed", "basic");
    Set("ProxyUseForDownstreamComm", "1");
    // Nonzero values count as true, not just 1.
    Set("ProxySecureTunnel", "2");
    const ParentRelayConfiguration relay;
    EXPECT_EQ(relay.GetProxyHost(), "proxy.example");
    EXPECT_EQ(relay.GetProxyUser(), "alice");
    EXPECT_EQ(relay.GetProxyPort(), 3128u);
    EXPECT_EQ(relay.GetProxyExceptionList(), "");
    EXPECT_EQ(relay.GetProxyAuthMethods(), "basic");
    EXPECT_TRUE(relay.UseProxyForDownstream());
    EXPECT_TRUE(relay.UseProxySecureTunnel());
}

TEST_F(ParentRelayConfigurationTest, PlainPasswordIsObscuredInPlaceOnFirstUse) {
    Set("ProxyPass", "secret");
    const ParentRelayConfiguration first;
    EXPECT_EQ(Stored("ProxyPass"), "secret") << "construction writes nothing";
    EXPECT_EQ(first.GetProxyPassword(), "secret");
    const std::string obscured = Stored("ProxyPass");
    EXPECT_EQ(obscured.substr(0, 5), "{obf}");
    EXPECT_EQ(UnobscureSettingText(obscured), "secret");

    // A new object is needed here, because the first one answers from its cached password and
    // would not read the stored text again. Obscuring the same password anew gives a different
    // text, so an unchanged stored value proves that nothing was rewritten.
    const ParentRelayConfiguration second;
    EXPECT_EQ(second.GetProxyPassword(), "secret");
    EXPECT_EQ(Stored("ProxyPass"), obscured) << "an obscured password is not written again";

    for (const std::string& line : log_.Lines()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

TEST_F(ParentRelayConfigurationTest, PlainPasswordThatCannotBeStoredBackFails) {
    Set("ProxyPass", "secret");
    ReadOnlyHive readOnly(machine_);
    // This override lies on top of the fixture's and ends first, at the close of the test. Reads
    // still reach machine_ through the wrapper, so both the configuration and Stored see the plain
    // password.
    const RegistryHivesOverride refusing(readOnly, user_);
    const ParentRelayConfiguration relay;
    EXPECT_THROW(relay.GetProxyPassword(), ConfigurationStringWriteError);
    EXPECT_EQ(Stored("ProxyPass"), "secret");
}

TEST_F(ParentRelayConfigurationTest, PasswordObscuredUnderAnotherMachineKeyFails) {
    std::string foreign;
    {
        // The second key is in force only inside this block. The configuration below then works
        // with the fixture's key, to which the value looks like one brought from elsewhere.
        const std::string otherKey = scratch_.Join("other.key");
        const testing_support::ScopedEnvironment other("FERRIO_MACHINE_KEY", otherKey.c_str());
        foreign = ObscureSettingText("secret");
    }
    Set("ProxyPass", foreign);
    const ParentRelayConfiguration relay;
    // The exception is caught by hand because its text is compared too, and the failure after the
    // call reports the case where nothing is thrown. Error 0xd is 13, the invalid-data code.
    try {
        relay.GetProxyPassword();
        ADD_FAILURE() << "no error";
    } catch (const FailureInContext& error) {
        // The setting is named, and why it cannot be read.
        EXPECT_EQ(error.GetMessageText(),
                  "The client's proxy password (setting ProxyPass of Ruzodazuri Rarede, "
                  "ClientRegister) cannot be opened with this machine's key: it was obscured on "
                  "another machine or under another key, or is damaged: Windows Error 0xd: The "
                  "data is invalid.");
    }
    EXPECT_EQ(Stored("ProxyPass"), foreign);
}

}  // namespace
