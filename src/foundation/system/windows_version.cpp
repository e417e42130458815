/*
 * Turns what uname reports into version records kept for the life of the process, and answers
 * Windows version checks. The checks compare with the fixed level 10.0, not with the kernel's
 * numbers, yet still require that the OS record can be built.
 */
#include "foundation/system/windows_version.h"

#include <sys/utsname.h>

#include <charconv>
#include <optional>

#include "foundation/base/debuggable_exception.h"

namespace {

// The Windows level whose services the platform layers provide.
constexpr std::uint32_t kProvidedMajor = 10;
constexpr std::uint32_t kProvidedMinor = 0;

std::optional<utsname> SystemName() {
    utsname name{};
    if (::uname(&name) != 0) return std::nullopt;
    return name;
}

}  // namespace

WindowsVersion ParseKernelRelease(std::string_view release) {
    WindowsVersion version;
    std::uint16_t* parts[] = {&version.major, &version.minor, &version.build};
    const char* position = release.data();
    const char* end = release.data() + release.size();
    for (std::uint16_t* part : parts) {
        // Parsing into 16 bits makes 70000 an out-of-range error, which leaves this part and those
        // after it at 0.
        std::uint16_t value = 0;
        auto [next, error] = std::from_chars(position, end, value);
        if (error != std::errc()) break;
        *part = value;
        // A dot must follow directly for another number to be read: 5-rc1.3 gives 5.0.0.
        if (next == end || *next != '.') break;
        position = next + 1;
    }
    return version;
}

const WindowsVersion& GetTrueWindowsVersion() {
    static const WindowsVersion version = [] {
        std::optional<utsname> name = SystemName();
        return name ? ParseKernelRelease(name->release) : WindowsVersion{};
    }();
    return version;
}

const OSVersionInfo& GetOSVersionInfo() {
    // A failure is stored as an empty optional. Throwing inside the initializer would leave the
    // static unset and run the query again on the next call.
    static const std::optional<OSVersionInfo> info = []() -> std::optional<OSVersionInfo> {
        std::optional<utsname> name = SystemName();
        if (!name) return std::nullopt;
        const WindowsVersion& version = GetTrueWindowsVersion();
        OSVersionInfo built;
        built.major = version.major;
        built.minor = version.minor;
        built.build = version.build;
        built.systemName = name->sysname;
        built.release = name->release;
        built.version = name->version;
        return built;
    }();
    if (!info) throw ExceptionPL(UTF8Message{"Unable to gather OSVERSIONINFOEX"});
    return *info;
}

bool IsWindowsVersionAtLeast(std::uint32_t major, std::uint32_t minor) {
    // Called for its exception alone; the record is not used.
    GetOSVersionInfo();
    // Different majors decide alone: 6.3 holds because 10 > 6, while 10.1 goes on to the minors
    // and fails as 0 < 1.
    if (kProvidedMajor != major) return kProvidedMajor > major;
    return kProvidedMinor >= minor;
}

bool IsWindowsVistaOrLater() { return IsWindowsVersionAtLeast(6, 0); }
