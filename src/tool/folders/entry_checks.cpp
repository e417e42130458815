#include "tool/folders/entry_checks.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "foundation/platform/file_system_calls.h"

namespace {

// Whether the entry that the location leads to, following its symbolic links, is a
// folder; nothing when there is none (a link that leads nowhere names a file that is yet
// to be written, which the roads then write through the link).
std::optional<bool> LeadsToFolder(const FileLocation& location) {
    if (location.IsEmpty()) return std::nullopt;
    const std::string path = location.ToLongPathForm();
    struct stat status {};
    if (WindowsPlatform::FileCalls().Stat(path.c_str(), &status) != 0) return std::nullopt;
    return S_ISDIR(status.st_mode);
}

}  // namespace

bool FileExists(const FileLocation& location) { return LeadsToFolder(location) == false; }

bool FolderExists(const FileLocation& location) { return LeadsToFolder(location) == true; }
