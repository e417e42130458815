#pragma once
// What the process knows about its socket system: started or not, which address
// families have providers, whether IPv6 is usable. The record is written once by
// StartSockets and read afterwards from any thread. Every query answers false (and a
// count 0) before StartSockets has run.

#include <cstdint>

// Starts the socket system for the process; later calls do nothing. Thread-safe.
void StartSockets();

[[nodiscard]] bool IsIPv6Usable();

// For AF_INET or AF_INET6: the family's providers of any protocol when protocol is 0 or
// less or the type is SOCK_RAW; else its TCP providers for IPPROTO_TCP, its UDP
// providers for IPPROTO_UDP, else 0. Other families: 0.
[[nodiscard]] std::int32_t CountProtocols(int family, int protocol, int socketType);

[[nodiscard]] bool FamilyHasProvider(int family, int protocol, int socketType);
