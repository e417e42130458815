#pragma once
// SocketAddress: one IPv4 or IPv6 socket address ready for connect(), with the IPv4
// form kept beside an IPv4-mapped IPv6 address; SocketAddressList owns such addresses
// in the order added. A copy of a SocketAddress is a free-standing address outside
// any list. Neither type locks; one owner at a time.

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/templates/intrusive_list.h"
#include "net/sockets/ip_address.h"

enum class IPv4Mapping { Keep, MapToIPv6 };

class SocketAddress : public IntrusiveListNode {
public:
    SocketAddress() = default;
    SocketAddress(const SocketAddress& other);
    SocketAddress& operator=(const SocketAddress& other);

    // The port in host order. An IPv4 address becomes its IPv4-mapped IPv6 form when
    // mapping is asked and IPv6 is usable. A non-numeric zone is taken as an interface
    // name (0 when no interface has it).
    static SocketAddress FromIPAddress(const IPAddress& address, std::uint16_t port,
                                       IPv4Mapping mapping);
    // Nothing for an entry that is neither AF_INET nor AF_INET6 or is too short.
    static std::optional<SocketAddress> FromAddrInfo(const addrinfo& entry, std::uint16_t port,
                                                     IPv4Mapping mapping);

    int Family() const { return family_; }
    const sockaddr* Sockaddr() const { return &address_.generic; }
    socklen_t Length() const { return length_; }
    bool IsFromNumericHost() const { return fromNumericHost_; }
    bool IsIPv4Mapped() const { return ipv4Mapped_; }
    // The IPv4 form of an IPv4-mapped address.
    const sockaddr_in& MappedIPv4() const { return mappedIPv4_; }
    IPAddress Address() const { return IPAddress::FromSockaddr(address_.generic); }
    // Host order.
    std::uint16_t Port() const;
    // The next address of the owning list, or null.
    const SocketAddress* NextInList() const { return static_cast<const SocketAddress*>(Next()); }

private:
    void CopyValue(const SocketAddress& other);

    union {
        sockaddr generic;
        sockaddr_in v4;
        sockaddr_in6 v6;
    } address_{};
    socklen_t length_ = 0;
    sockaddr_in mappedIPv4_{};
    bool fromNumericHost_ = false;
    bool ipv4Mapped_ = false;
    int family_ = AF_UNSPEC;
};

class SocketAddressList {
public:
    SocketAddressList() = default;
    SocketAddressList(const SocketAddressList&) = delete;
    SocketAddressList& operator=(const SocketAddressList&) = delete;
    ~SocketAddressList();

    // False (nothing added) for an invalid address.
    bool AddIPAddress(const IPAddress& address, std::uint16_t port, IPv4Mapping mapping);
    // False (nothing added) for an entry FromAddrInfo refuses.
    bool AddAddrInfo(const addrinfo& entry, std::uint16_t port, IPv4Mapping mapping);

    std::size_t Count() const { return list_.Count(); }
    bool IsEmpty() const { return list_.First() == nullptr; }
    const SocketAddress* First() const { return static_cast<const SocketAddress*>(list_.First()); }

private:
    void Append(const SocketAddress& address);

    IntrusiveList list_;
};
