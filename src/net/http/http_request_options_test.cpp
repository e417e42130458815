/*
 * Checks that constructing HTTPRequestOptions turns the stored connect time-out from seconds into
 * microseconds, and takes ten seconds for text that is no 32-bit number. Each case stores its text
 * in registry hives held in memory and then constructs new options, since the setting is read in
 * the constructor.
 */
#include "net/http/http_request_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/registry/registry.h"

namespace {

class HTTPRequestOptionsTest : public ::testing::Test {
protected:
    // Both hives stand before override_, which refers to them and must be destroyed first.
    MemoryRegistryHive machine_{"HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    RegistryHivesOverride override_{machine_, user_};
};

TEST_F(HTTPRequestOptionsTest, ConnectTimeOutComesFromTheClientSettingOrIsTenSeconds) {
    struct Case {
        std::optional<std::string> stored;
        std::int64_t connectMicroseconds;
    };
    // The case with nothing stored has to stay first, because the hives last for the whole test
    // and would still hold an earlier case's text.
    const Case cases[] = {
        {std::nullopt, 10'000'000},
        {"25", 25'000'000},
        {"abc", 10'000'000},
        {"", 10'000'000},
        {"4294967296", 10'000'000},
        {"0", 0},
        // The largest setting does not wrap: the product is taken in 64 bits.
        {"4294967295", 4'294'967'295'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        if (c.stored) {
            ASSERT_TRUE(WriteRegistryString(RegistryRoot::LocalMachine,
                                            "Software\\Corvane\\ZurodivizuRozoza\\Settings\\"
                                            "Client\\_HTTPRequestSender_Connect_TimeoutSeconds",
                                            "value", *c.stored));
        }
        const HTTPRequestOptions options;
        EXPECT_EQ(options.connectTimeoutMicroseconds, c.connectMicroseconds);
        EXPECT_EQ(options.inactivityLimitMicroseconds, 30'000'000);
    }
}

}  // namespace
