#pragma once
// A file-system call double whose every volume reports the given free bytes, for tests
// of the limits that follow a volume's free space.

#include <sys/statvfs.h>

#include <cstdint>

#include "foundation/platform/file_system_calls.h"

namespace testing_support {

class VolumeWithFreeBytes : public WindowsPlatform::FileSystemCalls {
public:
    explicit VolumeWithFreeBytes(std::uint64_t free) : free_(free) {}
    int StatVfs(const char* path, struct statvfs* status) override {
        const int result = FileSystemCalls::StatVfs(path, status);
        status->f_frsize = 1;
        status->f_bavail = free_;
        return result;
    }

private:
    std::uint64_t free_;
};

}  // namespace testing_support
