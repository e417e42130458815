#pragma once
// Folders of POSIX paths, and making a folder with its missing parents. Every system
// call goes through FileCalls(), so a test's FileCallFaults reaches it. Any thread may
// call these; they keep no state and throw nothing but std::bad_alloc.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace WindowsPlatform {

// The folder that holds path: "." for a bare name, "/" for a name in the root.
std::string FolderOfPath(std::string_view path);

// 0 when folder names a folder, ENOTDIR when it names something else, else the errno
// of looking it up (ENOENT when nothing has that name).
[[nodiscard]] int LookForFolder(const std::string& folder);

// Makes folder and each missing folder above it with mode (less the umask), as
// "mkdir -p" does; a folder that exists already, or that another process makes
// meanwhile, is left as it is. Answers 0, or the Windows code of the first failure
// (3 when a name on the way is not a folder); folders made before a failure stay.
[[nodiscard]] std::uint32_t MakeFolderWithParents(const std::string& folder, mode_t mode);

}  // namespace WindowsPlatform
