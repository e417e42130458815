/*
 * Picks a display name for the running system from os-release text, falling back to what uname
 * reports. GetOSVersionName gathers both inputs once and hands them to OSVersionNameFrom, which
 * reads nothing from the system itself and so can be tested with made-up data. OSReleaseValue does
 * the line parsing for it.
 */
#include "foundation/system/os_version_name.h"

#include <sys/utsname.h>

#include "foundation/platform/whole_file.h"
#include "foundation/text/text_operations.h"

namespace {

// os-release is a few hundred bytes; more is not such a file.
constexpr std::size_t kOSReleaseLimit = 64 * 1024;

// A missing closing quote is tolerated: the value then runs to the end of the line.
std::string UnquotedValue(std::string_view value) {
    if (value.starts_with('\'')) {
        value.remove_prefix(1);
        return std::string(value.substr(0, value.find('\'')));
    }
    const bool quoted = value.starts_with('"');
    if (quoted) value.remove_prefix(1);
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (quoted && value[i] == '"') break;
        // Drops the backslash and takes the next character as it is, so an escaped double quote
        // does not end the value; a lone backslash at the end is kept.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        text += value[i];
    }
    return text;
}

std::optional<std::string> ReadOSRelease() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::string text;
        if (WindowsPlatform::ReadWholeFile(path, text, kOSReleaseLimit) == 0) return text;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> OSReleaseValue(std::string_view text, std::string_view key) {
    std::optional<std::string> found;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = TrimWhitespace(text.substr(0, end));
        // Without the npos case, end + 1 would wrap to 0 and a last line without a newline would
        // be parsed forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t equals = line.find('=');
        if (line.starts_with('#') || equals == std::string_view::npos) continue;
        // The whole name must match, so ID does not pick up VERSION_ID.
        if (line.substr(0, equals) == key) found = UnquotedValue(line.substr(equals + 1));
    }
    return found;
}

std::string OSVersionNameFrom(const std::optional<std::string>& osRelease,
                              std::string_view kernelName, std::string_view kernelRelease) {
    if (osRelease) {
        std::optional<std::string> name = OSReleaseValue(*osRelease, "PRETTY_NAME");
        if (name && !name->empty()) return *name;
    }
    if (kernelName.empty()) return "???";
    std::string name(kernelName);
    if (!kernelRelease.empty()) name.append(" ").append(kernelRelease);
    return name;
}

const std::string& GetOSVersionName() {
    static const std::string name = [] {
        utsname kernel{};
        const bool known = ::uname(&kernel) == 0;
        return OSVersionNameFrom(ReadOSRelease(), known ? kernel.sysname : "",
                                 known ? kernel.release : "");
    }();
    return name;
}
