/*
 * Asks statfs for the file system type, climbing to the parent folder while the path does not
 * exist.
 */
#include "foundation/platform/fat_volume.h"

#include <linux/magic.h>

#include <cerrno>
#include <string>

#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/folder_paths.h"

namespace WindowsPlatform {

bool IsOnFatVolume(std::string_view path) {
    if (path.empty()) return false;
    std::string existing(path);
    struct statfs status {};
    while (FileCalls().StatFs(existing.c_str(), &status) != 0) {
        // "/" and "." end the climb, which would otherwise repeat forever on them.
        if (errno != ENOENT || existing == "/" || existing == ".") return false;
        existing = FolderOfPath(existing);
    }
    return status.f_type == MSDOS_SUPER_MAGIC;
}

}  // namespace WindowsPlatform
