/*
 * Reads the vendor server settings from the machine settings and turns a missing one into an
 * exception that names what is unset. The readers and the exception share one lookup, which gives
 * nothing for an empty value. The exception's constructor reads the settings again to find what
 * else is unset, so building it can itself raise what a registry read raises.
 */
#include "tool/settings/vendor_servers.h"

#include <vector>

#include "foundation/registry/registry.h"
#include "foundation/system/named_setting.h"
#include "foundation/templates/message_template.h"

namespace {

constexpr std::string_view kToolApplication = "Ferrio";

std::optional<std::string> ReadToolSetting(std::string_view variable) {
    const ConfigurationString setting(kMachineSetting, kToolApplication, "", variable, "");
    if (setting.Value().empty()) return std::nullopt;
    return setting.Value();
}

// The setting asked for and the other vendor server settings that are unset, in one fixed
// order, so that one edit gives every one.
std::vector<std::string_view> UnsetSettings(std::string_view asked) {
    std::vector<std::string_view> unset;
    for (const std::string_view setting :
         {kSupportSiteAddressSetting, kWebUISiteListServerSetting}) {
        // The setting asked for is listed without being read again, so the list is not empty as
        // long as that setting is one of these two.
        if (setting == asked || !ReadToolSetting(setting)) unset.push_back(setting);
    }
    return unset;
}

// "A", "A and B", "A, B and C".
std::string NamesInProse(const std::vector<std::string_view>& names) {
    std::string text;
    for (std::size_t at = 0; at < names.size(); ++at) {
        // With three names, index 1 puts a comma before the second and index 2, the last, puts
        // "and" before the third; with two names, index 1 is already the last.
        if (at > 0) text.append(at + 1 == names.size() ? " and " : ", ");
        text.append(names[at]);
    }
    return text;
}

std::string MissingSettingsMessage(std::string_view asked) {
    const std::vector<std::string_view> unset = UnsetSettings(asked);
    const auto messageTemplate = unset.size() > 1
                                     ? LiteralFormatText(
                                           "The vendor server settings {settings} are not set: "
                                           "give them under {key} in {file}.")
                                     : LiteralFormatText(
                                           "The vendor server setting {settings} is not set: "
                                           "give it under {key} in {file}.");
    // The values are appended in the order in which the placeholders stand in both templates:
    // settings, key, file.
    return std::string(FormatText(messageTemplate.Append(NamesInProse(unset))
                                      .Append(kToolSettingsKey)
                                      .Append(RegistryFilePath(RegistryRoot::LocalMachine)))
                           .view());
}

}  // namespace

MissingVendorServerSetting::MissingVendorServerSetting(std::string_view setting)
    : ExceptionPL(UTF8Message{MissingSettingsMessage(setting)}) {}

std::optional<std::string> ReadSupportSiteAddress() {
    return ReadToolSetting(kSupportSiteAddressSetting);
}

std::string RequireWebUISiteListServer() {
    std::optional<std::string> server = ReadToolSetting(kWebUISiteListServerSetting);
    if (!server) throw MissingVendorServerSetting(kWebUISiteListServerSetting);
    return *std::move(server);
}

void RequireEveryVendorServerSetting() {
    for (const std::string_view setting :
         {kSupportSiteAddressSetting, kWebUISiteListServerSetting}) {
        // Stopping at the first unset setting loses nothing, since the exception names the other
        // one too when that is also unset.
        if (!ReadToolSetting(setting)) throw MissingVendorServerSetting(setting);
    }
}
