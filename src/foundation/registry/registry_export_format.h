#pragma once
// Reading one registry hive in the text format that the Windows registry editor exports
// ("Windows Registry Editor Version 5.00", "[ROOT\Key]" sections, "Name"="text",
// dword:, hex:, hex(N):, "@" for the default value). The reader takes UTF-8 (with or
// without a byte-order mark) or UTF-16LE with its mark, LF or CR LF. Writing is
// RewriteRegistryExport (registry_export_rewrite.h), which writes a new file in UTF-8
// with LF. The format: docs/registry_file_format.md.

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/registry/registry_tree.h"

// A registry file that cannot be read as the export format; names the file and line.
class RegistryFileMalformed : public ExceptionPL {
public:
    RegistryFileMalformed(std::string_view fileName, std::size_t line, std::string_view problem);
};

// The keys under rootName ("HKEY_LOCAL_MACHINE") held in text; every section of the
// text must lie under that root. Throws RegistryFileMalformed.
RegistryKeyNode ParseRegistryExport(std::string_view text, std::string_view fileName,
                                    std::string_view rootName);

// Whether a key or value name can be written to and read back from the format.
bool IsStorableRegistryName(std::string_view name);
