#pragma once
// File calls that name every volume a RAM disk (tmpfs), for tests of code that writes
// differently there; every other call is the base's: the system's, or a double's such as
// FileCallFaults. Header-only.

#include <linux/magic.h>

#include "foundation/platform/file_system_calls.h"

namespace testing_support {

template <typename Calls = WindowsPlatform::FileSystemCalls>
class OnRamDisk : public Calls {
public:
    int StatFs(const char* path, struct statfs* status) override {
        const int result = Calls::StatFs(path, status);
        if (result == 0) status->f_type = TMPFS_MAGIC;
        return result;
    }
};

}  // namespace testing_support
