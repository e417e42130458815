#pragma once
// The version of the running system. The record comes from uname: the kernel release
// "6.1.0-18-amd64" reads as 6.1.0.0, and the record names the system, its release and
// its build text. Windows-version checks answer for the Windows level that the
// platform layers stand in for (10.0), so "Vista or later" holds. Records are computed
// once, on first use, from any thread.

#include <cstdint>
#include <string>
#include <string_view>

struct WindowsVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t build = 0;
    std::uint16_t revision = 0;
    std::uint16_t partCount = 4;
};

struct OSVersionInfo {
    std::uint32_t platformId = 2;  // the NT family
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::string systemName;  // "Linux"
    std::string release;     // "6.1.0-18-amd64"
    std::string version;     // "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)"
};

// The leading numbers of a kernel release; missing or unreadable parts are 0.
WindowsVersion ParseKernelRelease(std::string_view release);

// All parts 0 when the system cannot tell its release.
const WindowsVersion& GetTrueWindowsVersion();

// Throws ExceptionPL "Unable to gather OSVERSIONINFOEX" when the system cannot tell,
// then and on every later call.
const OSVersionInfo& GetOSVersionInfo();

bool IsWindowsVersionAtLeast(std::uint32_t major, std::uint32_t minor);
bool IsWindowsVistaOrLater();
