#pragma once
// Owns an open file descriptor and closes it through FileCalls() when it ends, for
// code that must close on every path out. Close() reports the close's own failure,
// which matters after writing. One owner, one thread at a time; not copyable.

#include <cerrno>
#include <utility>

#include "foundation/platform/file_system_calls.h"

namespace WindowsPlatform {

class UniqueDescriptor {
public:
    // Takes fd (may be negative: owns nothing).
    explicit UniqueDescriptor(int fd = -1) : fd_(fd) {}
    ~UniqueDescriptor() {
        if (fd_ >= 0) FileCalls().Close(fd_);
    }
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    // Closes now; answers 0 (also when nothing is open), or the errno of a failed
    // close (the descriptor is gone either way).
    [[nodiscard]] int Close() {
        if (fd_ < 0) return 0;
        const int result = FileCalls().Close(std::exchange(fd_, -1));
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

}  // namespace WindowsPlatform
