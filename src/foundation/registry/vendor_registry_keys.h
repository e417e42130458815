#pragma once
// The registry keys under which the vendor's programs keep their settings, in either
// root: "Software\Corvane" and, below it, the installed client's own key. Every path
// under them is made here, so that the root is spelt once (key names compare without
// regard to case, so "SOFTWARE\..." names the same key).

#include <string>
#include <string_view>

inline constexpr std::string_view kVendorRegistryKey = "Software\\Corvane";

// "Software\Corvane\" and the sub key, e.g. "Software\Corvane\Minidumps".
std::string VendorRegistryKeyPath(std::string_view subKey);
// "Software\Corvane\ZurodivizuRozoza\" and the sub key, e.g. the client's
// "Software\Corvane\ZurodivizuRozoza\GlobalOptions".
std::string ClientRegistryKeyPath(std::string_view subKey);
