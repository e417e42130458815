/*
 * Climbs from a path to the nearest folder that statfs answers for and compares that volume's type
 * with Linux's magic numbers. VolumeTypeOf does the climb, and the three path questions differ
 * only in the numbers they compare. An unknown type is an empty optional, which equals no number,
 * so each of the three answers false.
 */
#include "foundation/platform/volume_kinds.h"

#include <linux/magic.h>

#include <cerrno>
#include <optional>
#include <string>

#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/folder_paths.h"

namespace WindowsPlatform {

namespace {

std::optional<decltype(statfs::f_type)> VolumeTypeOf(std::string_view path) {
    if (path.empty()) return std::nullopt;
    std::string existing(path);
    struct statfs status {};
    while (FileCalls().StatFs(existing.c_str(), &status) != 0) {
        // Only a missing name sends the climb upwards. The root and "." end it, since neither has
        // a folder above it to try: "a/b" is asked as "a/b", then "a", then ".".
        if (errno != ENOENT || existing == "/" || existing == ".") return std::nullopt;
        existing = FolderOfPath(existing);
    }
    return status.f_type;
}

}  // namespace

bool IsOnFatVolume(std::string_view path) { return VolumeTypeOf(path) == MSDOS_SUPER_MAGIC; }

bool IsOnMemoryVolume(std::string_view path) {
    const auto type = VolumeTypeOf(path);
    return type && IsMemoryVolumeType(*type);
}

bool IsOnFuseVolume(std::string_view path) { return VolumeTypeOf(path) == FUSE_SUPER_MAGIC; }

bool IsMemoryVolumeType(decltype(statfs::f_type) type) {
    return type == TMPFS_MAGIC || type == RAMFS_MAGIC;
}

}  // namespace WindowsPlatform
