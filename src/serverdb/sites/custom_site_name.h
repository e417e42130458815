#pragma once
// The undecorated form of a custom site's name, under which the server stores and
// addresses it: "CustomSite_" and the name with blanks as "_", in the deployment
// encoding, every byte but ASCII letters, digits and "_" written "-xx" (hexadecimal);
// at most 64 characters, the name shortened one character at a time until it fits. A
// name longer than 32 characters logs a requirement failure and is cut to 32. Throws
// the character-set exception for a name the deployment encoding cannot hold. Pure.

#include <string>
#include <string_view>

[[nodiscard]] std::string NormalizeCustomSiteName(std::string_view name);
