#pragma once
// The writer of the registry export format (docs/registry_file_format.md): value lines
// and [key] sections, ending their lines with the line end given ("\n" or "\r\n").

#include <string>
#include <string_view>

#include "foundation/registry/registry_tree.h"

namespace WindowsPlatform::internal {

// The value's line: a REG_SZ quoted when it reads back to the same bytes, a four-byte
// REG_DWORD as dword:, anything else as a hex list that continues over lines.
void AppendRegistryValue(std::string& out, const RegistryValue& value, std::string_view lineEnd);

// "[path]", the key's values, then a blank line.
void AppendRegistrySection(std::string& out, const RegistryKeyNode& key, std::string_view path,
                           std::string_view lineEnd);

}  // namespace WindowsPlatform::internal
