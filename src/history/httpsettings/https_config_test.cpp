/*
 * Checks the defaults of HTTPSConfig and the four combinations of SetCAFile: a file already set or
 * not, and an empty or a real location given.
 */
#include "history/httpsettings/https_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(HTTPSConfigTest, DefaultsToTheURLAsGivenWithoutCAFile) {
    const HTTPSConfig config;
    EXPECT_EQ(config.mode, HTTPSMode::AsGiven);
    EXPECT_TRUE(config.caFile.IsEmpty());
}

TEST(HTTPSConfigTest, SetCAFileCopiesALocationAndClearsOnEmpty) {
    struct Case {
        std::string_view name;
        std::optional<std::string> before;
        std::string given;
        std::optional<std::string> after;
    };
    const Case cases[] = {
        {"empty clears", "/etc/old.pem", "", std::nullopt},
        {"empty on none", std::nullopt, "", std::nullopt},
        {"replaces", "/etc/old.pem", "/etc/new.pem", "/etc/new.pem"},
        {"sets", std::nullopt, "/etc/new.pem", "/etc/new.pem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPRequestOptions options;
        // Without a starting value the optional keeps its default, unset state.
        if (c.before) options.caFile = FileLocation(*c.before);
        {
            // The location dies with this block, so the checks below read the options' own copy.
            const FileLocation given(c.given);
            SetCAFile(options, given);
        }
        // Stops the test here on a mismatch, before the optional is dereferenced.
        ASSERT_EQ(options.caFile.has_value(), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(options.caFile->GetText(), *c.after);
        }
    }
}

}  // namespace
