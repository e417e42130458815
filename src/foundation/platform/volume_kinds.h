#pragma once
// What kind of file system a path lies on. A path that does not exist yet counts by the
// nearest folder above it that does; a path whose volume cannot be told counts as none
// of the kinds. Asks through FileCalls() on every call; any thread; throws nothing but
// std::bad_alloc.

#include <sys/statfs.h>

#include <string_view>

namespace WindowsPlatform {

// FAT12, FAT16 or FAT32, as Linux's msdos and vfat drivers mount them (exFAT is another
// file system).
[[nodiscard]] bool IsOnFatVolume(std::string_view path);
// A file system that keeps its files in memory (tmpfs, ramfs): a RAM disk.
[[nodiscard]] bool IsOnMemoryVolume(std::string_view path);
// Whether statfs's type names such a file system.
[[nodiscard]] bool IsMemoryVolumeType(decltype(statfs::f_type) type);
// A file system served by a daemon through FUSE (ntfs-3g, sshfs, exFAT's fuse driver): the
// daemon holds the written bytes, and only the flush of a file reaches it, not one of the
// whole file system.
[[nodiscard]] bool IsOnFuseVolume(std::string_view path);

}  // namespace WindowsPlatform
