/*
 * Reads the client's proxy settings at construction and handles the password separately, on its
 * first request. That request may write to the registry: a plain password is replaced by its
 * obscured form before it is opened and cached.
 */
#include "data/settings/parent_relay_configuration.h"

#include "data/settings/setting_obscuring.h"
#include "foundation/errors/failure_context.h"

namespace {
constexpr std::int32_t kClientSetting = 2;
constexpr std::string_view kApplication = "Ruzodazuri Rarede";
constexpr std::string_view kModule = "ClientRegister";

std::string OpenedPassword(std::string_view obscured) {
    try {
        return UnobscureSettingText(obscured);
    } catch (...) {
        // This must throw, as nothing is returned after it. The added context names the setting,
        // which the underlying error alone does not.
        RethrowWithContext(
            "The client's proxy password (setting ProxyPass of Ruzodazuri Rarede, ClientRegister) "
            "cannot be opened with this machine's key: it was obscured on another machine or "
            "under another key, or is damaged");
    }
}

}  // namespace

ParentRelayConfiguration::ParentRelayConfiguration()
    : user_(kClientSetting, kApplication, kModule, "ProxyUser", ""),
      pass_(kClientSetting, kApplication, kModule, "ProxyPass", ""),
      server_(kClientSetting, kApplication, kModule, "ProxyServer", ""),
      port_(kClientSetting, kApplication, kModule, "ProxyPort", 80),
      exceptionList_(kClientSetting, kApplication, kModule, "ProxyExceptionList",
                     "127.0.0.1,localhost"),
      authMethods_(kClientSetting, kApplication, kModule, "ProxyAuthMethodsAllowed", ""),
      downstream_(kClientSetting, kApplication, kModule, "ProxyUseForDownstreamComm", 0),
      secureTunnel_(kClientSetting, kApplication, kModule, "ProxySecureTunnel", 0) {}

// The loaded flag is set last, so a failed write or a failed opening leaves nothing cached and the
// next call tries again. An empty password is neither obscured nor written.
std::string ParentRelayConfiguration::GetProxyPassword() const {
    if (!passwordLoaded_) {
        if (!pass_.Value().empty() && !IsObscuredSettingText(pass_.Value())) {
            pass_.Write(ObscureSettingText(pass_.Value()));
        }
        password_ = pass_.Value().empty() ? std::string() : OpenedPassword(pass_.Value());
        passwordLoaded_ = true;
    }
    return password_;
}
