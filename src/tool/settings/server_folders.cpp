/*
 * Both folder getters go through one helper, which reads the machine setting and throws the
 * caller's message when the value is empty. Nothing is kept between calls, so each one reads the
 * setting anew.
 */
#include "tool/settings/server_folders.h"

#include <string_view>

#include "foundation/system/named_setting.h"

namespace {

constexpr std::string_view kServerApplication = "Ruzodazuri Rarede";

FileLocation RequireFolder(std::string_view module, std::string_view variable,
                           std::string_view missingMessage) {
    const ConfigurationString setting(kMachineSetting, kServerApplication, module, variable, "");
    if (setting.Value().empty()) throw MissingRegistrySetting(UTF8Message{missingMessage});
    return FileLocation(setting.Value());
}

}  // namespace

FileLocation GetServerFolder() {
    return RequireFolder("", "EnterpriseServerFolder",
                         "Ruzodazuri Rarede/EnterpriseServerFolder regkey missing");
}

// The message names the value without its GlobalOptions module, and a test compares it whole.
FileLocation GetServerStoragePath() {
    return RequireFolder("GlobalOptions", "StoragePath",
                         "Ruzodazuri Rarede/StoragePath regkey missing");
}
