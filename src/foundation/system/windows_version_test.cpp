/*
 * Checks kernel release parsing on fixed strings, the records against a direct uname call, and the
 * Windows checks around the provided level 10.0.
 */
#include "foundation/system/windows_version.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

namespace {

TEST(WindowsVersionTest, KernelReleaseGivesTheLeadingNumbers) {
    struct Case {
        const char* release;
        std::uint16_t major, minor, build;
    };
    // A fourth number is ignored. 70000 does not fit in 16 bits and parsing ends there, so the 1
    // after it is not read either.
    const Case cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0}, {"5.10.209", 5, 10, 209}, {"6.8", 6, 8, 0},
        {"4.19.0.1", 4, 19, 0},      {"6.x", 6, 0, 0},         {"", 0, 0, 0},
        {"linux", 0, 0, 0},          {"70000.1", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        WindowsVersion version = ParseKernelRelease(c.release);
        EXPECT_EQ(version.major, c.major);
        EXPECT_EQ(version.minor, c.minor);
        EXPECT_EQ(version.build, c.build);
        EXPECT_EQ(version.revision, 0);
        EXPECT_EQ(version.partCount, 4);
    }
}

TEST(WindowsVersionTest, RecordsDescribeTheRunningSystem) {
    utsname name{};
    // The expected strings come from this call, so nothing below can be compared if it fails.
    ASSERT_EQ(::uname(&name), 0);
    const OSVersionInfo& info = GetOSVersionInfo();
    EXPECT_EQ(info.systemName, name.sysname);
    EXPECT_EQ(info.release, name.release);
    EXPECT_EQ(info.platformId, 2u);
    const WindowsVersion& version = GetTrueWindowsVersion();
    EXPECT_EQ(info.major, version.major);
    EXPECT_EQ(info.minor, version.minor);
    EXPECT_EQ(info.build, version.build);
    EXPECT_GT(version.major, 0);
}

TEST(WindowsVersionTest, ChecksHoldUpToTheProvidedWindowsLevel) {
    EXPECT_TRUE(IsWindowsVistaOrLater());
    EXPECT_TRUE(IsWindowsVersionAtLeast(5, 1));
    EXPECT_TRUE(IsWindowsVersionAtLeast(6, 0));
    // A higher minor under a lower major still holds, because the majors already differ.
    EXPECT_TRUE(IsWindowsVersionAtLeast(6, 3));
    EXPECT_TRUE(IsWindowsVersionAtLeast(10, 0));
    // With equal majors the minor decides.
    EXPECT_FALSE(IsWindowsVersionAtLeast(10, 1));
    EXPECT_FALSE(IsWindowsVersionAtLeast(11, 0));
}

}  // namespace
