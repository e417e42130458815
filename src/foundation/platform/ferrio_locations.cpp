/*
 * Builds each location from environment variables at the moment of the call and caches nothing.
 * The user's paths fall back to HomeFolder when their own variable gives no value. These functions
 * just compose text and do not check that the result exists.
 */
#include "foundation/platform/ferrio_locations.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace WindowsPlatform {

namespace {

// The variable's value; empty when unset.
std::string EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The value of the variable, or fallback when it is unset or empty.
std::string EnvironmentOr(const char* name, std::string fallback) {
    std::string value = EnvironmentText(name);
    return value.empty() ? fallback : value;
}

}  // namespace

std::string HomeFolder() {
    if (std::string home = EnvironmentText("HOME"); !home.empty()) return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // getpwuid_r also returns 0 when the account has no entry, leaving found null, so both are
    // tested.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr) {
        // pw_dir points into the local buffer; the returned string takes a copy before that is
        // freed.
        return found->pw_dir;
    }
    return "/";
}

std::string MachineRegistryFile() {
    return EnvironmentOr("FERRIO_REGISTRY_DIR", "/etc/ferrio") + "/machine.reg";
}

std::string UserRegistryFile() {
    // With this variable set to /tmp/r the answer is /tmp/r/user.reg, without the "ferrio" folder
    // added below.
    if (std::string folder = EnvironmentText("FERRIO_REGISTRY_DIR"); !folder.empty()) {
        return folder + "/user.reg";
    }
    const std::string configuration = EnvironmentText("XDG_CONFIG_HOME");
    return (configuration.empty() ? HomeFolder() + "/.config" : configuration) + "/ferrio/user.reg";
}

std::string MachineKeyFile() {
    return EnvironmentOr("FERRIO_MACHINE_KEY", "/var/lib/ferrio/machine.key");
}

std::string UserDataFolder() {
    const std::string data = EnvironmentText("XDG_DATA_HOME");
    return data.empty() ? HomeFolder() + "/.local/share" : data;
}

std::string UserCrashReportFolder(std::string_view userDataFolder) {
    return std::string(userDataFolder) + "/Corvane";
}

}  // namespace WindowsPlatform
