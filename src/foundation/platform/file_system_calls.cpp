/*
 * Forwards file system calls to POSIX and holds the pointer that decides which object receives
 * them. FileCalls() reads that pointer each time and falls back to one shared default object while
 * it is null; SetFileSystemCalls swaps it and returns the old value, so nested installs can be
 * undone in reverse order. Several calls run in a loop that hides interruption by signals from the
 * caller.
 */
#include "foundation/platform/file_system_calls.h"

#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <thread>

namespace WindowsPlatform {

namespace {

// Built on first use, so file code that runs during static initialisation already finds it.
FileSystemCalls& PosixCalls() {
    static FileSystemCalls calls;
    return calls;
}

// Not owned: an installed object must outlive its installation and the calls still running in it.
std::atomic<FileSystemCalls*> installed{nullptr};

// The result is tested before errno, because a successful call may leave an old EINTR there. The
// number of tries has no limit.
template <typename Call>
auto RetryOnInterrupt(Call call) {
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

}  // namespace

int FileSystemCalls::Open(const char* path, int flags, mode_t mode) {
    // The added flag keeps descriptors from leaking into programs started by exec, even when
    // another thread forks right after the open.
    return RetryOnInterrupt([&] { return ::open(path, flags | O_CLOEXEC, mode); });
}
// Not retried on EINTR: Linux has freed the descriptor by then, and a second close could hit one
// that another thread just opened.
int FileSystemCalls::Close(int fd) { return ::close(fd); }
ssize_t FileSystemCalls::PRead(int fd, void* buffer, std::size_t count, off_t offset) {
    return RetryOnInterrupt([&] { return ::pread(fd, buffer, count, offset); });
}
ssize_t FileSystemCalls::PWrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    return RetryOnInterrupt([&] { return ::pwrite(fd, buffer, count, offset); });
}
int FileSystemCalls::FTruncate(int fd, off_t length) {
    return RetryOnInterrupt([&] { return ::ftruncate(fd, length); });
}
ssize_t FileSystemCalls::CopyFileRange(int from, off_t* fromOffset, int to, off_t* toOffset,
                                       std::size_t count) {
    return RetryOnInterrupt(
        [&] { return ::copy_file_range(from, fromOffset, to, toOffset, count, 0); });
}
int FileSystemCalls::FSync(int fd) {
    return RetryOnInterrupt([&] { return ::fsync(fd); });
}
int FileSystemCalls::SyncFS(int fd) { return ::syncfs(fd); }
int FileSystemCalls::FStat(int fd, struct stat* status) { return ::fstat(fd, status); }
int FileSystemCalls::FChmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileSystemCalls::FChown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int FileSystemCalls::FUTimens(int fd, const struct timespec times[2]) {
    return ::futimens(fd, times);
}
int FileSystemCalls::Flock(int fd, int operation) {
    return RetryOnInterrupt([&] { return ::flock(fd, operation); });
}
int FileSystemCalls::LStat(const char* path, struct stat* status) { return ::lstat(path, status); }
int FileSystemCalls::Stat(const char* path, struct stat* status) { return ::stat(path, status); }
int FileSystemCalls::ReadLink(const char* path, std::string& target) {
    // A link longer than the buffer is read again into a larger one.
    for (std::size_t size = 256;; size *= 2) {
        target.resize(size);
        const ssize_t length = ::readlink(path, target.data(), size);
        if (length < 0) {
            target.clear();
            return -1;
        }
        // readlink cuts a long target without an error, so a full buffer may hold only part of it.
        // A target of 255 bytes is accepted at once; one of 256 fails this test and is read again
        // with 512.
        if (static_cast<std::size_t>(length) < size) {
            target.resize(static_cast<std::size_t>(length));
            return 0;
        }
    }
}
int FileSystemCalls::Chmod(const char* path, mode_t mode) { return ::chmod(path, mode); }
int FileSystemCalls::UTimens(const char* path, const struct timespec times[2]) {
    return ::utimensat(AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW);
}
int FileSystemCalls::Unlink(const char* path) { return ::unlink(path); }
int FileSystemCalls::RmDir(const char* path) { return ::rmdir(path); }
int FileSystemCalls::MkDir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
int FileSystemCalls::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileSystemCalls::RenameNoReplace(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
int FileSystemCalls::Link(const char* from, const char* to) { return ::link(from, to); }
int FileSystemCalls::StatVfs(const char* path, struct statvfs* status) {
    return RetryOnInterrupt([&] { return ::statvfs(path, status); });
}

int FileSystemCalls::StatFs(const char* path, struct statfs* status) {
    return RetryOnInterrupt([&] { return ::statfs(path, status); });
}

int FileSystemCalls::ListDirectory(const char* path, std::vector<std::string>& names) {
    std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(path), ::closedir);
    if (directory == nullptr) return -1;
    names.clear();
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each read. An error midway leaves the names read so far in the
        // list.
        errno = 0;
        dirent* entry = ::readdir(directory.get());
        if (entry == nullptr) return errno == 0 ? 0 : -1;
        names.emplace_back(entry->d_name);
    }
}

void FileSystemCalls::Sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

FileSystemCalls& FileCalls() {
    FileSystemCalls* calls = installed.load();
    return calls != nullptr ? *calls : PosixCalls();
}

FileSystemCalls* SetFileSystemCalls(FileSystemCalls* calls) { return installed.exchange(calls); }

}  // namespace WindowsPlatform
