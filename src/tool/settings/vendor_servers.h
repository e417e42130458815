#pragma once
// The vendor's servers as this deployment reaches them, from the machine settings under
// "Software\Corvane\Ferrio": "SupportSiteAddress", the support site's gather address (the
// fixed WebUI sites lie on its server), and "WebUISiteListServer", the server that
// publishes the WebUI site list ("scheme://host[:port]"). An unset or empty value is
// none. Main thread; a malformed registry file raises RegistryFileMalformed.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

inline constexpr std::string_view kToolSettingsKey =
    "HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio";
inline constexpr std::string_view kSupportSiteAddressSetting = "SupportSiteAddress";
inline constexpr std::string_view kWebUISiteListServerSetting = "WebUISiteListServer";

// A vendor server setting that a step needs is not set. Its text names that setting and
// every other vendor server setting unset too, the key and the machine settings file:
// "The vendor server settings SupportSiteAddress and WebUISiteListServer are not set:
// give them under {key} in {file}."
class MissingVendorServerSetting : public ExceptionPL {
public:
    // setting: kSupportSiteAddressSetting or kWebUISiteListServerSetting.
    explicit MissingVendorServerSetting(std::string_view setting);
};

[[nodiscard]] std::optional<std::string> ReadSupportSiteAddress();
// Throws MissingVendorServerSetting when unset.
[[nodiscard]] std::string RequireWebUISiteListServer();
// A first site list offers the support site and the WebUI sites, which lie on the servers
// of both settings: throws MissingVendorServerSetting when either is unset.
void RequireEveryVendorServerSetting();
