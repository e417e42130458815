/*
 * Builds key paths by appending to the vendor's root; the client's path extends the vendor's.
 */
#include "foundation/registry/vendor_registry_keys.h"

std::string VendorRegistryKeyPath(std::string_view subKey) {
    return std::string(kVendorRegistryKey).append("\\").append(subKey);
}

std::string ClientRegistryKeyPath(std::string_view subKey) {
    return VendorRegistryKeyPath("ZurodivizuRozoza").append("\\").append(subKey);
}
