#pragma once
// The proxy of the -proxy value as a ProxyInfo: host (empty: no proxy), port (80 unless
// given), user, password, exception list, authentication methods and the two flags. The
// password must never reach a log or the console. Copies are made with Assign only (the
// class is polymorphic); moves are allowed. One thread at a time, then read-only.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/system/proxy_info.h"

// Whether the proxy is tunnelled through / also serves downstream communication.
enum class ProxyTunnel { Direct, Secure };
enum class ProxyDownstream { NotUsed, Used };

class ServerProxyInfo : public ProxyInfo {
public:
    ServerProxyInfo() = default;
    ServerProxyInfo(const ServerProxyInfo&) = delete;
    ServerProxyInfo& operator=(const ServerProxyInfo&) = delete;
    ServerProxyInfo(ServerProxyInfo&&) = default;
    ServerProxyInfo& operator=(ServerProxyInfo&&) = default;

    std::string GetProxyHost() const override { return host_; }
    std::string GetProxyUser() const override { return user_; }
    std::string GetProxyPassword() const override { return password_; }
    std::uint32_t GetProxyPort() const override { return port_; }
    std::string GetProxyAuthMethods() const override { return authMethods_; }
    std::string GetProxyExceptionList() const override { return exceptionList_; }
    bool UseProxyForDownstream() const override { return downstream_ == ProxyDownstream::Used; }
    bool UseProxySecureTunnel() const override { return tunnel_ == ProxyTunnel::Secure; }

    // Copies every field of the other record.
    ServerProxyInfo& Assign(const ServerProxyInfo& other);

    // Sets every field. An empty port text gives 80; any other must be a decimal number
    // up to 4294967295 (NotANumeral, NumeralTooLarge; the record is then unchanged).
    void Set(std::string_view host, std::string_view port, std::string_view user,
             std::string_view password, std::string_view exceptionList,
             std::string_view authMethods, ProxyTunnel tunnel, ProxyDownstream downstream);

private:
    std::string user_;
    std::string password_;
    std::string host_;
    std::uint32_t port_ = 80;
    std::string authMethods_;
    std::string exceptionList_;
    ProxyDownstream downstream_ = ProxyDownstream::NotUsed;
    ProxyTunnel tunnel_ = ProxyTunnel::Direct;
};

// Fills the record from "[user:password@]host[:port]": the credentials end at the last
// "@" and split at their first ":" (without one, no user and no password); the host ends
// at the first ":" after them. Validates nothing but the port (Set's numeral errors);
// an empty value gives an empty host. Returns the record.
ServerProxyInfo& ParseProxyOption(ServerProxyInfo& proxy, std::string_view value);
