/*
 * Builds socket addresses in the form the system calls expect and keeps them in an owning list.
 * Parsed IP addresses and getaddrinfo entries both end as a filled sockaddr with its length and
 * family, and IPv4 entries take the same path as parsed addresses so that mapping to IPv6 is
 * decided in one place. The list stores heap copies of what it is given, links them in the order
 * added and frees them when it ends.
 */
#include "net/sockets/socket_address.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/text/numerals.h"
#include "net/sockets/socket_system.h"

namespace {

// A number is tried first, so zone "12" gives scope 12 even if an interface has that name. The
// view need not end in a null character, hence the string copy for if_nametoindex, which returns 0
// for an unknown name.
std::uint32_t ScopeIdOfZone(std::string_view zone) {
    if (zone.empty()) return 0;
    std::uint32_t scope = 0;
    if (TryParseDecimalUInt32(zone, scope) == NumeralStatus::Ok) return scope;
    return ::if_nametoindex(std::string(zone).c_str());
}

// The four bytes are already in network order and are copied as they are; only the port needs
// swapping.
sockaddr_in IPv4Sockaddr(const std::uint8_t* fourBytes, std::uint16_t port) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    std::memcpy(&v4.sin_addr, fourBytes, 4);
    return v4;
}

}  // namespace

// The base is default-constructed instead of copied, so the new object does not inherit the
// other's list links.
SocketAddress::SocketAddress(const SocketAddress& other) : IntrusiveListNode() { CopyValue(other); }

// Only the value changes: an address that sits in a list keeps its place there when assigned to.
SocketAddress& SocketAddress::operator=(const SocketAddress& other) {
    if (this != &other) CopyValue(other);
    return *this;
}

// Both copy operations rely on this, so a new value field must be added here or copies will
// silently lack it.
void SocketAddress::CopyValue(const SocketAddress& other) {
    address_ = other.address_;
    length_ = other.length_;
    mappedIPv4_ = other.mappedIPv4_;
    fromNumericHost_ = other.fromNumericHost_;
    ipv4Mapped_ = other.ipv4Mapped_;
    family_ = other.family_;
}

SocketAddress SocketAddress::FromIPAddress(const IPAddress& address, std::uint16_t port,
                                           IPv4Mapping mapping) {
    SocketAddress result;
    const std::uint8_t* bytes = address.Bytes().data();
    IPAddress v6 = address;
    // MapToIPv6 changes v6 as part of the condition and runs only for an IPv4 address when mapping
    // is asked and IPv6 is usable. If any of these fails, the address stays IPv4.
    bool asIPv6 =
        address.IsIPv6() || (mapping == IPv4Mapping::MapToIPv6 && IsIPv6Usable() && v6.MapToIPv6());
    if (asIPv6) {
        sockaddr_in6& target = result.address_.v6;
        target.sin6_family = AF_INET6;
        target.sin6_port = htons(port);
        target.sin6_flowinfo = 0;
        std::memcpy(&target.sin6_addr, v6.Bytes().data(), 16);
        target.sin6_scope_id = ScopeIdOfZone(v6.Zone());
        result.length_ = sizeof(sockaddr_in6);
        result.family_ = AF_INET6;
        // Also true for an address that was given in mapped form. The IPv4 part is the last four
        // of the 16 bytes, so bytes + 12 fits both a plain IPv4 address and a mapped one.
        if (v6.IsIPv4Mapped()) {
            result.ipv4Mapped_ = true;
            result.mappedIPv4_ = IPv4Sockaddr(bytes + 12, port);
        }
    } else {
        result.address_.v4 = IPv4Sockaddr(bytes + 12, port);
        result.length_ = sizeof(sockaddr_in);
        result.family_ = AF_INET;
    }
    result.fromNumericHost_ = true;
    return result;
}

std::optional<SocketAddress> SocketAddress::FromAddrInfo(const addrinfo& entry, std::uint16_t port,
                                                         IPv4Mapping mapping) {
    if (entry.ai_addr == nullptr) return std::nullopt;
    SocketAddress result;
    // The length is checked along with the family, so that no more is read than the entry holds.
    if (entry.ai_family == AF_INET && entry.ai_addrlen >= sizeof(sockaddr_in)) {
        result = FromIPAddress(IPAddress::FromSockaddr(*entry.ai_addr), port, mapping);
    } else if (entry.ai_family == AF_INET6 && entry.ai_addrlen >= sizeof(sockaddr_in6)) {
        // Copying the whole structure keeps the entry's scope id and flow information; its port is
        // then replaced by the caller's.
        std::memcpy(&result.address_.v6, entry.ai_addr, sizeof(sockaddr_in6));
        result.address_.v6.sin6_port = htons(port);
        result.length_ = sizeof(sockaddr_in6);
        result.family_ = AF_INET6;
    } else {
        return std::nullopt;
    }
    // Must follow the branches, because FromIPAddress marks its result as numeric whatever the
    // entry says.
    result.fromNumericHost_ = (entry.ai_flags & AI_NUMERICHOST) != 0;
    return result;
}

std::uint16_t SocketAddress::Port() const {
    if (family_ == AF_INET6) return ntohs(address_.v6.sin6_port);
    if (family_ == AF_INET) return ntohs(address_.v4.sin_port);
    return 0;
}

SocketAddressList::~SocketAddressList() {
    while (IntrusiveListNode* node = list_.First()) {
        // The node is unlinked before it is freed, so the list never points at freed memory. The
        // cast holds because Append links nothing but SocketAddress objects.
        list_.Remove(*node);
        delete static_cast<SocketAddress*>(node);
    }
}

void SocketAddressList::Append(const SocketAddress& address) {
    auto node = std::make_unique<SocketAddress>(address);
    list_.PushBack(*node);
    static_cast<void>(node.release());  // the list owns it now
}

// The validity check belongs here, since FromIPAddress does not test for it and would build an
// address regardless.
bool SocketAddressList::AddIPAddress(const IPAddress& address, std::uint16_t port,
                                     IPv4Mapping mapping) {
    if (!address.IsValid()) return false;
    Append(SocketAddress::FromIPAddress(address, port, mapping));
    return true;
}

bool SocketAddressList::AddAddrInfo(const addrinfo& entry, std::uint16_t port,
                                    IPv4Mapping mapping) {
    std::optional<SocketAddress> address = SocketAddress::FromAddrInfo(entry, port, mapping);
    if (!address) return false;
    Append(*address);
    return true;
}
