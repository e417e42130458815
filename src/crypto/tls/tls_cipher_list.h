#pragma once
// The one TLS cipher list of the process, in OpenSSL's cipher-list syntax. It governs
// TLS 1.2 and below; TLS 1.3 keeps OpenSSL's default suites. It starts as
// kDefaultTLSCipherList; the command line may replace it once, before any connection.
// Readers copy it under a shared lock, so download threads read it side by side and
// never see half a value.

#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

inline constexpr std::string_view kDefaultTLSCipherList = "HIGH:!ADH:!AECDH:!kDH:!kECDH:!PSK:!SRP";

// The list selects no cipher OpenSSL knows; the setting is left as it was.
class InvalidTLSCipherList : public ExceptionPL {
public:
    explicit InvalidTLSCipherList(std::string_view list);
};

// An empty list restores the default. Every other list is first tried on a scratch TLS
// context: one that selects no cipher throws InvalidTLSCipherList, so that TLS never
// runs silently on OpenSSL's defaults.
void SetTLSCipherList(std::string_view list);

// A copy of the current list; c_str() hands it to OpenSSL.
std::string GetTLSCipherList();
