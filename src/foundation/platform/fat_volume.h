#pragma once
// Whether a path lies on a FAT file system (FAT12, FAT16 or FAT32, as Linux's msdos and
// vfat drivers mount them; exFAT is another file system). A path that does not exist yet
// counts by the nearest folder above it that does; a path whose volume cannot be told
// counts as not FAT. Asks through FileCalls() on every call; any thread; throws nothing
// but std::bad_alloc.

#include <string_view>

namespace WindowsPlatform {

[[nodiscard]] bool IsOnFatVolume(std::string_view path);

}  // namespace WindowsPlatform
