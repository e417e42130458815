#include "tool/settings/vendor_servers.h"

#include "foundation/system/named_setting.h"
#include "foundation/templates/message_template.h"

namespace {

constexpr std::string_view kToolApplication = "Ferrio";

std::optional<std::string> ReadToolSetting(std::string_view variable) {
    const ConfigurationString setting(kMachineSetting, kToolApplication, "", variable, "");
    if (setting.Value().empty()) return std::nullopt;
    return setting.Value();
}

}  // namespace

MissingVendorServerSetting::MissingVendorServerSetting(std::string_view setting)
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText(
                         "The vendor server setting {setting} is not set: give it under {key}.")
                         .Append(setting)
                         .Append(kToolSettingsKey))
              .view()}) {}

std::optional<std::string> ReadSupportSiteAddress() {
    return ReadToolSetting(kSupportSiteAddressSetting);
}

std::string RequireWebUISiteListServer() {
    std::optional<std::string> server = ReadToolSetting(kWebUISiteListServerSetting);
    if (!server) throw MissingVendorServerSetting(kWebUISiteListServerSetting);
    return *std::move(server);
}
