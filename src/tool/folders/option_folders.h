#pragma once
// Resolving the folders of -cache and -temp against the tool folder, and whether two
// of them are one folder. Both options read their value by one rule: it is a path whose
// separators are "/" or "\"; empty and "." components name the folder they stand in and
// ".." the folder above the one that the path so far leads to, its symbolic links
// followed, as the system reads it (other names are kept as written, links and all). An
// absolute value names the folder the system finds there. A relative value starts at the
// tool folder and must end in a folder inside it, at any depth; one that ends outside it,
// or at the tool folder itself, is refused with what is accepted instead of being cut
// back into the tool folder. A name longer than a Linux folder's name may be (255 bytes)
// is refused in either. Each resolution gives its notice through the tool log. Main
// thread.

#include <string_view>

#include "foundation/files/file_location.h"
#include "history/toollog/tool_logger.h"

// The folder that the value of a folder option (as "-cache") names, by the rule above,
// without a notice. Throws FailureInContext naming the option and the value, and why it
// is refused: it leads out of the tool folder, names the tool folder itself, holds a
// component that no folder may be named (too long, a character Windows refuses in a
// relative value), or its links before a ".." cannot be followed (a loop).
FileLocation ResolveFolderOption(const FileLocation& toolFolder, std::string_view option,
                                 std::string_view value);

// An empty value means "cache" (with its "assumed" notice).
FileLocation ResolveCacheFolder(const FileLocation& toolFolder, std::string_view value,
                                ToolLogger& log);

// Does not check that the folder exists.
FileLocation ResolveTemporaryRoot(const FileLocation& toolFolder, std::string_view value,
                                  ToolLogger& log);

// Whether the two locations name one folder: their paths with symbolic links followed
// and "." and ".." removed (as far as they exist) are equal byte for byte, or both exist
// and are the same folder (as names that differ in letter case are on a file system that
// ignores it). Never throws.
[[nodiscard]] bool IsSameFolder(const FileLocation& a, const FileLocation& b);
