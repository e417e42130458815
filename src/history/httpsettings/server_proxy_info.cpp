/*
 * Splits a proxy option into host, port and credentials and stores them in a record.
 * ParseProxyOption only cuts the text into views; Set converts the port and makes the copies.
 */
#include "history/httpsettings/server_proxy_info.h"

#include "foundation/text/numerals.h"

namespace {

constexpr std::uint32_t kDefaultProxyPort = 80;

}  // namespace

// Fields are copied one by one, so a field added to the class must be added here too.
ServerProxyInfo& ServerProxyInfo::Assign(const ServerProxyInfo& other) {
    user_ = other.user_;
    password_ = other.password_;
    host_ = other.host_;
    port_ = other.port_;
    authMethods_ = other.authMethods_;
    exceptionList_ = other.exceptionList_;
    downstream_ = other.downstream_;
    tunnel_ = other.tunnel_;
    return *this;
}

void ServerProxyInfo::Set(std::string_view host, std::string_view port, std::string_view user,
                          std::string_view password, std::string_view exceptionList,
                          std::string_view authMethods, ProxyTunnel tunnel,
                          ProxyDownstream downstream) {
    // Converted before the first assignment, so that a bad port throws while the old record is
    // still whole.
    const std::uint32_t portNumber = port.empty() ? kDefaultProxyPort : ParseDecimalUInt32(port);
    host_ = host;
    port_ = portNumber;
    user_ = user;
    password_ = password;
    exceptionList_ = exceptionList;
    authMethods_ = authMethods;
    tunnel_ = tunnel;
    downstream_ = downstream;
}

ServerProxyInfo& ParseProxyOption(ServerProxyInfo& proxy, std::string_view value) {
    std::string_view credentials;
    std::string_view server = value;
    // Searching from the end lets credentials contain "@": "do@main:p@ss@proxy:2" gives
    // "do@main:p@ss" and "proxy:2".
    if (const std::size_t at = value.rfind('@'); at != std::string_view::npos) {
        credentials = value.substr(0, at);
        server = value.substr(at + 1);
    }
    std::string_view user;
    std::string_view password;
    // Without a colon both views stay empty, so "user@proxy" drops "user".
    if (const std::size_t colon = credentials.find(':'); colon != std::string_view::npos) {
        user = credentials.substr(0, colon);
        password = credentials.substr(colon + 1);
    }
    std::string_view host = server;
    std::string_view port;
    // "proxy:" leaves the port text empty, which Set turns into 80.
    if (const std::size_t colon = server.find(':'); colon != std::string_view::npos) {
        host = server.substr(0, colon);
        port = server.substr(colon + 1);
    }
    // Also resets the exception list, methods and flags left from an earlier use of the record.
    proxy.Set(host, port, user, password, {}, {}, ProxyTunnel::Direct, ProxyDownstream::NotUsed);
    return proxy;
}
