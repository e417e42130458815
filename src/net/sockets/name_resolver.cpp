/*
 * Turns a host and port into socket addresses, one address family at a time. The constructor
 * settles the list of families; each call of Next moves on through it until a family yields
 * addresses, and answers that family or 0 when none is left. Literal addresses and an empty host
 * are answered without a look-up, other names go through getaddrinfo. All results pass through
 * Mapping, so one setting decides whether IPv4 addresses are stored in IPv6 form.
 */
#include "net/sockets/name_resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "net/sockets/ip_address.h"
#include "net/sockets/local_names.h"
#include "net/sockets/socket_system.h"

namespace {

// Families to try by preference, before the providers are checked.
std::vector<int> PreferredFamilies(AddressFamilyPreference preference) {
    switch (preference) {
        case AddressFamilyPreference::IPv6ThenIPv4:
            return {AF_INET6, AF_INET};
        case AddressFamilyPreference::IPv6Only:
            return {AF_INET6};
        case AddressFamilyPreference::IPv4Only:
            return {AF_INET};
        case AddressFamilyPreference::IPv4ThenIPv6:
            break;
    }
    // Stands behind the switch so that a value outside the enumeration also gets an order.
    return {AF_INET, AF_INET6};
}

struct AddrInfoFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

}  // namespace

NameResolver::NameResolver(std::string host, std::uint16_t port, AddressFamilyPreference preference,
                           IPv6Wish ipv6, int lookupFlags, int protocol, int socketType)
    : host_(std::move(host)),
      port_(port),
      preference_(preference),
      allowIPv6_(ipv6 == IPv6Wish::Allow && IsIPv6Usable()),
      lookupFlags_(lookupFlags),
      protocol_(protocol),
      socketType_(socketType) {
    // For a named host with AI_PASSIVE only IPv6 is tried. An IPv4 literal still works then,
    // because AddIPv6Addresses converts it.
    if (allowIPv6_ && !host_.empty() && (lookupFlags_ & AI_PASSIVE) != 0) {
        preference_ = AddressFamilyPreference::IPv6Only;
    }
    for (int family : PreferredFamilies(preference_)) {
        // A family without a provider is left out here, so families_ may end up empty, and Next
        // then answers 0 at once.
        if (FamilyHasProvider(family, 0, SOCK_RAW) &&
            std::find(families_.begin(), families_.end(), family) == families_.end()) {
            families_.push_back(family);
        }
    }
}

IPv4Mapping NameResolver::Mapping() const {
    return allowIPv6_ ? IPv4Mapping::MapToIPv6 : IPv4Mapping::Keep;
}

int NameResolver::Next(AddressListUse use) {
    while (nextFamily_ < families_.size()) {
        // The index moves on before the look-up, so a family that gives nothing is not tried again
        // by this or a later call.
        int family = families_[nextFamily_++];
        // Without Fresh the new addresses join those already gathered, and the emptiness check
        // below counts the old ones too.
        if (use == AddressListUse::Fresh) addresses_ = std::make_unique<SocketAddressList>();

        if (host_.empty()) {
            // An empty host has one answer, for the first family, so the following call must find
            // the list used up.
            nextFamily_ = families_.size();
            bool passive = (lookupFlags_ & AI_PASSIVE) != 0;
            IPAddress address;
            if (family == AF_INET6) {
                address =
                    IPAddress({0, 0, 0, 0, 0, 0, 0, static_cast<std::uint16_t>(passive ? 0 : 1)});
            } else {
                address = passive ? IPAddress(0, 0, 0, 0) : IPAddress(127, 0, 0, 1);
            }
            static_cast<void>(addresses_->AddIPAddress(address, port_, Mapping()));
            return family;
        }

        if (family == AF_INET) {
            AddIPv4Addresses();
        } else {
            AddIPv6Addresses();
        }
        if (!addresses_->IsEmpty()) return family;
    }
    return 0;
}

void NameResolver::AddIPv4Addresses() {
    in_addr literal{};
    if (::inet_pton(AF_INET, host_.c_str(), &literal) == 1) {
        // inet_pton stores network order, so the bytes can be read from first to last on any
        // machine.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&literal.s_addr);
        IPAddress address(bytes[0], bytes[1], bytes[2], bytes[3]);
        static_cast<void>(addresses_->AddIPAddress(address, port_, Mapping()));
        return;
    }
    // "..localmachine" is no name that a look-up could answer, so the system's host name takes its
    // place.
    if (IsLocalMachineName(host_, ComputerNameCheck::Skip)) {
        // This machine by its own name, as a look-up without a name gives on Windows.
        char name[HOST_NAME_MAX + 1] = {};
        if (::gethostname(name, sizeof name - 1) != 0) return;
        AddLookedUp(name, AF_INET);
        return;
    }
    AddLookedUp(host_.c_str(), AF_INET);
}

void NameResolver::AddIPv6Addresses() {
    IPAddress address = ParseIPAddress(host_, OnParseError::ReturnInvalid);
    if (address.IsValid()) {
        if (!address.IsIPv6()) {
            if (address.IsAny()) {
                address = IPAddress({0, 0, 0, 0, 0, 0, 0, 0});
            } else if (address.IsLoopback()) {
                address = IPAddress({0, 0, 0, 0, 0, 0, 0, 1});
            } else {
                static_cast<void>(address.MapToIPv6());
            }
        }
        static_cast<void>(addresses_->AddIPAddress(address, port_, Mapping()));
        return;
    }
    AddLookedUp(host_.c_str(), AF_INET6);
}

void NameResolver::AddLookedUp(const char* name, int family) {
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_flags = lookupFlags_;
    hints.ai_socktype = socketType_;
    hints.ai_protocol = protocol_;
    std::string service = std::to_string(port_);
    addrinfo* found = nullptr;
    // A failed look-up adds nothing and is not reported; Next sees only whether the list is empty
    // and goes on to the next family.
    if (::getaddrinfo(name, service.c_str(), &hints, &found) != 0) return;
    // Frees the whole chain on every way out, also when adding an entry throws.
    std::unique_ptr<addrinfo, AddrInfoFree> owner(found);
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        // An entry of another family is skipped.
        static_cast<void>(addresses_->AddAddrInfo(*entry, port_, Mapping()));
    }
}
