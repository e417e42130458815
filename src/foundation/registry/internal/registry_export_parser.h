#pragma once
// The reader of the registry export format (docs/registry_file_format.md), line by line,
// telling which lines hold which key and value so that a change can be written back
// leaving every other line as it was. Throws RegistryFileMalformed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/registry/registry_tree.h"

namespace WindowsPlatform::internal {

inline constexpr std::string_view kRegistryExportHeader = "Windows Registry Editor Version 5.00";
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The file's bytes as UTF-8 text: a UTF-8 byte-order mark is dropped, UTF-16LE with its
// mark converted.
std::string DecodeRegistryFileText(std::string_view bytes, std::string_view fileName);

// The lines of a text, each with its "\n" where it has one.
std::vector<std::string_view> SplitRegistryFileLines(std::string_view text);

// A [key] line, or the lines of one value (a hex list may continue on later lines).
struct RegistryExportEntry {
    std::size_t firstLine = 0;
    std::size_t endLine = 0;               // one past the last line
    std::string keyPath;                   // under the root, as written; empty for the root itself
    std::optional<std::string> valueName;  // none for a [key] line
};

struct RegistryExportText {
    RegistryKeyNode keys;
    bool hasHeader = false;
    std::vector<RegistryExportEntry> entries;  // in the order of the lines
};

RegistryExportText ParseRegistryExportLines(const std::vector<std::string_view>& lines,
                                            std::string_view fileName, std::string_view rootName);

}  // namespace WindowsPlatform::internal
