#pragma once
// The name of the running system, where Windows names its version ("Win2008",
// "Windows10"): the distribution's PRETTY_NAME from os-release ("/etc/os-release", else
// "/usr/lib/os-release"), else the kernel's name and release ("Linux 6.1.0-18-amd64"),
// else "???". The kernel's version numbers are no Windows versions, so Windows' table of
// names does not apply. Computed once, on first use, from any thread.

#include <optional>
#include <string>
#include <string_view>

// The value of the key in os-release text (shell-style assignments, one a line: values
// in double quotes with backslash escapes, in single quotes as written, or bare); none
// when no line assigns it. A later line wins.
[[nodiscard]] std::optional<std::string> OSReleaseValue(std::string_view text,
                                                        std::string_view key);

// The name from the os-release text (none when no file was read) and the kernel's
// name and release (empty when unknown).
[[nodiscard]] std::string OSVersionNameFrom(const std::optional<std::string>& osRelease,
                                            std::string_view kernelName,
                                            std::string_view kernelRelease);

const std::string& GetOSVersionName();
