#pragma once
// The proxy through which the installed client reaches its parent relay, read from
// the client's settings ("Ruzodazuri Rarede" / "ClientRegister" / "Proxy..."). The
// settings are read once, at construction; missing ones take their defaults (port 80,
// exceptions "127.0.0.1,localhost"). A password found in the clear is stored back
// obscured the first time it is asked for. One thread at a time.

#include <string>

#include "foundation/system/named_setting.h"
#include "foundation/system/proxy_info.h"

class ParentRelayConfiguration : public ProxyInfo {
public:
    ParentRelayConfiguration();

    std::string GetProxyHost() const override { return server_.Value(); }
    std::string GetProxyUser() const override { return user_.Value(); }
    // Loads the password on the first call. Throws ConfigurationStringWriteError when a
    // plain password cannot be stored back obscured, and Windows::Error 13 when the
    // stored one cannot be read on this machine.
    std::string GetProxyPassword() const override;
    std::uint32_t GetProxyPort() const override { return port_.Value(); }
    std::string GetProxyAuthMethods() const override { return authMethods_.Value(); }
    std::string GetProxyExceptionList() const override { return exceptionList_.Value(); }
    bool UseProxyForDownstream() const override { return downstream_.Value() != 0; }
    bool UseProxySecureTunnel() const override { return secureTunnel_.Value() != 0; }

private:
    mutable bool passwordLoaded_ = false;
    mutable std::string password_;
    ConfigurationString user_;
    mutable ConfigurationString pass_;
    ConfigurationString server_;
    ConfigurationNumber port_;
    ConfigurationString exceptionList_;
    ConfigurationString authMethods_;
    ConfigurationNumber downstream_;
    ConfigurationNumber secureTunnel_;
};
