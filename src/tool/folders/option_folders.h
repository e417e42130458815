#pragma once
// Resolving the folders of -cache and -temp against the tool folder. An absolute value
// is the folder itself; any other value is one folder name inside the tool folder. Each
// resolution gives its notice through the tool log. Main thread.

#include <string_view>

#include "foundation/files/file_location.h"
#include "history/toollog/tool_logger.h"

// An empty value means "cache" (with its "assumed" notice). A relative value that is not
// a single valid folder name (too long, "..", holding a separator) throws IllegalFileName
// or IllegalFileNameReserved; it never resolves to the tool folder itself.
FileLocation ResolveCacheFolder(const FileLocation& toolFolder, std::string_view value,
                                ToolLogger& log);

// Does not check that the folder exists. A relative value of several components is a
// path below the tool folder, which it cannot leave (".." is dropped with the name
// before it); a component that is not a valid name throws IllegalFileName.
FileLocation ResolveTemporaryRoot(const FileLocation& toolFolder, std::string_view value,
                                  ToolLogger& log);
