#include "foundation/system/os_version_name.h"

#include <gtest/gtest.h>

namespace {

TEST(OSVersionNameTest, ReadsOSReleaseValuesAsTheShellWould) {
    // Mixes quoting styles, indentation, a carriage return, a line without an equals sign and a
    // last line without a newline.
    const std::string text =
        "# a comment\n"
        "NAME=\"Debian GNU/Linux\"\n"
        "  VERSION_ID='12'  \n"
        "ID=debian\n"
        "PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\r\n"
        "BROKEN LINE\n"
        "ID=later";
    struct Case {
        const char* key;
        std::optional<std::string> value;
    };
    // ID is assigned twice and the later line wins. VERSION and NAM are prefixes of names that are
    // present, and a prefix must not match.
    const Case cases[] = {
        {"NAME", "Debian GNU/Linux"},           {"VERSION_ID", "12"},      {"ID", "later"},
        {"PRETTY_NAME", "Say \"hi\" \\ $HOME"}, {"VERSION", std::nullopt}, {"NAM", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(OSReleaseValue(text, c.key), c.value);
    }
}

TEST(OSVersionNameTest, TheDistributionNamesTheSystemElseTheKernel) {
    struct Case {
        const char* what;
        std::optional<std::string> osRelease;
        const char* kernelName;
        const char* kernelRelease;
        const char* expected;
    };
    const Case cases[] = {
        {"distribution", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Linux",
         "6.1.0-18-amd64", "Debian GNU/Linux 12 (bookworm)"},
        {"no pretty name", "NAME=Debian\n", "Linux", "6.1.0-18-amd64", "Linux 6.1.0-18-amd64"},
        {"empty pretty name", "PRETTY_NAME=\n", "Linux", "6.1.0", "Linux 6.1.0"},
        {"no os-release", std::nullopt, "Linux", "6.1.0", "Linux 6.1.0"},
        {"nothing known", std::nullopt, "", "", "???"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OSVersionNameFrom(c.osRelease, c.kernelName, c.kernelRelease), c.expected);
    }
}

TEST(OSVersionNameTest, NamesTheRunningSystem) {
    const std::string& name = GetOSVersionName();
    EXPECT_FALSE(name.empty());
    EXPECT_NE(name, "???");
    // The same address on a second call shows that the name is kept, not rebuilt.
    EXPECT_EQ(&GetOSVersionName(), &name);
}

}  // namespace
