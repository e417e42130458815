#pragma once
// Read-only settings of the proxy through which a connection is made, as the HTTP
// layer takes them. Implementations decide their own threading.

#include <cstdint>
#include <string>

class ProxyInfo {
public:
    virtual ~ProxyInfo() = default;
    virtual std::string GetProxyHost() const = 0;
    virtual std::string GetProxyUser() const = 0;
    // The password in the clear; callers must never log or show it.
    virtual std::string GetProxyPassword() const = 0;
    virtual std::uint32_t GetProxyPort() const = 0;
    // The authentication methods allowed.
    virtual std::string GetProxyAuthMethods() const = 0;
    // Hosts reached without the proxy, comma-separated.
    virtual std::string GetProxyExceptionList() const = 0;
    virtual bool UseProxyForDownstream() const = 0;
    virtual bool UseProxySecureTunnel() const = 0;
};
