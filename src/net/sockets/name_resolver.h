#pragma once
// NameResolver: the addresses of one host, one address family at a time in the order
// of an AddressFamilyPreference, for one connection attempt. Looks names up with
// getaddrinfo on the calling thread (it may block for the resolver's time). One owner;
// the address list it hands out lives until the next call of Next or its end.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/sockets/address_family_preference.h"
#include "net/sockets/socket_address.h"

enum class IPv6Wish { Refuse, Allow };
enum class AddressListUse { Accumulate, Fresh };

class NameResolver {
public:
    // An empty host means this machine: its loopback address, or the unspecified one
    // for a passive look-up (AI_PASSIVE in lookupFlags).
    NameResolver(std::string host, std::uint16_t port, AddressFamilyPreference preference,
                 IPv6Wish ipv6, int lookupFlags, int protocol, int socketType);

    // The family (AF_INET or AF_INET6) of the next family that gives addresses, now in
    // Addresses(), or 0 when every family has been tried. With Fresh the addresses of
    // earlier families are dropped first.
    [[nodiscard]] int Next(AddressListUse use);

    const SocketAddressList& Addresses() const { return *addresses_; }
    // The families to try, in order, each with a provider.
    const std::vector<int>& Families() const { return families_; }
    AddressFamilyPreference Preference() const { return preference_; }

private:
    void AddIPv4Addresses();
    void AddIPv6Addresses();
    void AddLookedUp(const char* name, int family);
    IPv4Mapping Mapping() const;

    std::string host_;
    std::uint16_t port_;
    AddressFamilyPreference preference_;
    bool allowIPv6_;
    int lookupFlags_;
    int protocol_;
    int socketType_;
    std::vector<int> families_;
    std::size_t nextFamily_ = 0;
    std::unique_ptr<SocketAddressList> addresses_ = std::make_unique<SocketAddressList>();
};
