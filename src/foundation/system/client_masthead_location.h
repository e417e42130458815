#pragma once
// Where the client installed on this machine keeps its action site's masthead: the
// file "ActionSite.amdm" in the folder of the client's "StoragePath" setting
// (HKEY_LOCAL_MACHINE "SOFTWARE\Corvane\ZurodivizuRozoza\GlobalOptions"). Any thread.

#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"
#include "foundation/registry/registry.h"

// The client's storage folder is not recorded.
class UnknownMastheadLocation : public DebuggableException {};
// A registry value holds no bytes at all.
class RegistryValueIsEmpty : public DebuggableException {};
// A registry value is not of the type asked for.
class WrongRegistryType : public DebuggableException {};

// A REG_SZ value as UTF-8, up to its first NUL. A missing key or value throws
// Windows::Error; a value of no bytes RegistryValueIsEmpty; another type
// WrongRegistryType; text that is not valid UTF-16 WindowsCharacterSetResult.
std::string ReadRegistrySZValue(RegistryRoot root, std::string_view subKey, std::string_view name);

// Throws as ReadRegistrySZValue; an empty "StoragePath" logs "Client StoragePath
// Registry entry missing." on the "critical" channel and throws UnknownMastheadLocation.
FileLocation LocateClientActionSiteMasthead();
