#pragma once
// Resolving the folders of -cache and -temp against the tool folder, and whether two
// of them are one folder. Trailing separators of a value are dropped ("cache/" is
// "cache"); an absolute value is then the folder itself, and any other value lies inside
// the tool folder. Each resolution gives its notice through the tool log. Main thread.

#include <string_view>

#include "foundation/files/file_location.h"
#include "history/toollog/tool_logger.h"

// An empty value means "cache" (with its "assumed" notice). A relative value that is not
// a single valid folder name (too long, "..", holding a separator) throws
// FailureInContext naming the value and why; it never resolves to the tool folder itself.
FileLocation ResolveCacheFolder(const FileLocation& toolFolder, std::string_view value,
                                ToolLogger& log);

// Does not check that the folder exists. A relative value of several components is a
// path below the tool folder, which it cannot leave (".." is dropped with the name
// before it); a component that is not a valid name throws IllegalFileName.
FileLocation ResolveTemporaryRoot(const FileLocation& toolFolder, std::string_view value,
                                  ToolLogger& log);

// Whether the two locations name one folder: their paths with symbolic links followed
// and "." and ".." removed (as far as they exist) are equal byte for byte, or both exist
// and are the same folder (as names that differ in letter case are on a file system that
// ignores it). Never throws.
[[nodiscard]] bool IsSameFolder(const FileLocation& a, const FileLocation& b);
