#pragma once
// The kind of a gathered site file, told by its extension (".mnd" is 3, ".html" 4);
// 13 for any extension the table does not list. Pure functions, safe from any thread.

#include <cstdint>
#include <string_view>

using FileKind = std::uint32_t;

inline constexpr FileKind kUnknownFileKind = 13;
// The kind of the content-item files that the site reader reads.
inline constexpr FileKind kContentItemFileKind = 3;

// extension: the dot included; compared with the table ignoring ASCII letter case.
FileKind GetContentFileKind(std::string_view extension);

// False only when both kinds are known and equal: an unknown kind differs from itself.
bool FileKindsDiffer(FileKind a, FileKind b);
