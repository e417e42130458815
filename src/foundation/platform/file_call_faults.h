#pragma once
// A FileSystemCalls double for tests of code that touches files: fails chosen calls
// with a chosen errno (a number of times, optionally after some that succeed, and only
// for paths holding a given text), makes writes short, and records sleeps instead of
// sleeping. It stands for a kernel without copies of its own (CopyFileRange refuses with
// ENOSYS, and StatFs names no RAM disk, on which writers copy through mappings, unless
// AllowKernelCopies), so that every byte passes through PRead and PWrite where a test
// counts or fails them. Calls may come from several threads; read the
// records once they are done. Install it with WindowsPlatform::ScopedFileSystemCalls.
// Header-only.

#include <linux/magic.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/volume_kinds.h"

namespace testing_support {

class FileCallFaults : public WindowsPlatform::FileSystemCalls {
public:
    struct Fault {
        int error = EIO;
        int times = 1;           // how many matching calls fail; -1: all of them
        std::string pathPart{};  // fail only calls whose path holds this text
        int after = 0;           // how many matching calls succeed before the first failure
    };

    // Call names: "Open", "PRead", "PWrite", "CopyFileRange", "FSync", "SyncFS", "Flock", "LStat",
    // "ReadLink", "FChown", "Chmod", "UTimens", "Unlink", "RmDir", "MkDir", "Rename", "Link",
    // "StatVfs", "ListDirectory", "RenameNoReplace". Rename, RenameNoReplace and Link match their
    // two paths joined by a line end.
    void Fail(const std::string& call, Fault fault) {
        const std::lock_guard<std::mutex> held(lock_);
        faults_[call] = fault;
    }
    // Each write, and each kernel copy, takes at most this many bytes.
    void LimitWrites(std::size_t bytes) { writeLimit_ = bytes; }
    void AllowKernelCopies() { kernelCopies_ = true; }
    // StatFs names this file system type for every path it finds (FUSE_SUPER_MAGIC, say).
    void NameVolumeType(decltype(statfs::f_type) type) { volumeType_ = type; }

    std::vector<std::chrono::milliseconds> sleeps;
    std::map<std::string, int> calls;
    std::string lastStatVfsPath;

    int Open(const char* path, int flags, mode_t mode) override {
        return Hit("Open", path) ? -1 : FileSystemCalls::Open(path, flags, mode);
    }
    ssize_t PRead(int fd, void* buffer, std::size_t count, off_t offset) override {
        return Hit("PRead", "") ? -1 : FileSystemCalls::PRead(fd, buffer, count, offset);
    }
    ssize_t PWrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
        if (Hit("PWrite", "")) return -1;
        return FileSystemCalls::PWrite(fd, buffer, std::min(count, writeLimit_), offset);
    }
    ssize_t CopyFileRange(int from, off_t* fromOffset, int to, off_t* toOffset,
                          std::size_t count) override {
        if (Hit("CopyFileRange", "")) return -1;
        if (!kernelCopies_) {
            errno = ENOSYS;
            return -1;
        }
        return FileSystemCalls::CopyFileRange(from, fromOffset, to, toOffset,
                                              std::min(count, writeLimit_));
    }
    int StatFs(const char* path, struct statfs* status) override {
        const int result = FileSystemCalls::StatFs(path, status);
        if (result != 0) return result;
        if (volumeType_) {
            status->f_type = *volumeType_;
        } else if (!kernelCopies_ && WindowsPlatform::IsMemoryVolumeType(status->f_type)) {
            status->f_type = EXT4_SUPER_MAGIC;
        }
        return result;
    }
    int FSync(int fd) override { return Hit("FSync", "") ? -1 : FileSystemCalls::FSync(fd); }
    int SyncFS(int fd) override { return Hit("SyncFS", "") ? -1 : FileSystemCalls::SyncFS(fd); }
    int Flock(int fd, int operation) override {
        return Hit("Flock", "") ? -1 : FileSystemCalls::Flock(fd, operation);
    }
    int LStat(const char* path, struct stat* status) override {
        return Hit("LStat", path) ? -1 : FileSystemCalls::LStat(path, status);
    }
    int ReadLink(const char* path, std::string& target) override {
        return Hit("ReadLink", path) ? -1 : FileSystemCalls::ReadLink(path, target);
    }
    int FChown(int fd, uid_t owner, gid_t group) override {
        return Hit("FChown", "") ? -1 : FileSystemCalls::FChown(fd, owner, group);
    }
    int Chmod(const char* path, mode_t mode) override {
        return Hit("Chmod", path) ? -1 : FileSystemCalls::Chmod(path, mode);
    }
    int UTimens(const char* path, const struct timespec times[2]) override {
        return Hit("UTimens", path) ? -1 : FileSystemCalls::UTimens(path, times);
    }
    int Unlink(const char* path) override {
        return Hit("Unlink", path) ? -1 : FileSystemCalls::Unlink(path);
    }
    int RmDir(const char* path) override {
        return Hit("RmDir", path) ? -1 : FileSystemCalls::RmDir(path);
    }
    int MkDir(const char* path, mode_t mode) override {
        return Hit("MkDir", path) ? -1 : FileSystemCalls::MkDir(path, mode);
    }
    int Rename(const char* from, const char* to) override {
        return Hit("Rename", std::string(from) + "\n" + to) ? -1
                                                            : FileSystemCalls::Rename(from, to);
    }
    int RenameNoReplace(const char* from, const char* to) override {
        return Hit("RenameNoReplace", std::string(from) + "\n" + to)
                   ? -1
                   : FileSystemCalls::RenameNoReplace(from, to);
    }
    int Link(const char* from, const char* to) override {
        return Hit("Link", std::string(from) + "\n" + to) ? -1 : FileSystemCalls::Link(from, to);
    }
    int StatVfs(const char* path, struct statvfs* status) override {
        {
            const std::lock_guard<std::mutex> held(lock_);
            lastStatVfsPath = path;
        }
        return Hit("StatVfs", path) ? -1 : FileSystemCalls::StatVfs(path, status);
    }
    int ListDirectory(const char* path, std::vector<std::string>& names) override {
        return Hit("ListDirectory", path) ? -1 : FileSystemCalls::ListDirectory(path, names);
    }
    void Sleep(std::chrono::milliseconds duration) override {
        const std::lock_guard<std::mutex> held(lock_);
        sleeps.push_back(duration);
    }

private:
    bool Hit(const std::string& call, const std::string& path) {
        const std::lock_guard<std::mutex> held(lock_);
        ++calls[call];
        auto found = faults_.find(call);
        if (found == faults_.end()) return false;
        Fault& fault = found->second;
        if (fault.times == 0 || path.find(fault.pathPart) == std::string::npos) return false;
        if (fault.after > 0) {
            --fault.after;
            return false;
        }
        if (fault.times > 0) --fault.times;
        errno = fault.error;
        return true;
    }

    std::mutex lock_;
    std::map<std::string, Fault> faults_;
    std::size_t writeLimit_ = static_cast<std::size_t>(-1);
    bool kernelCopies_ = false;
    std::optional<decltype(statfs::f_type)> volumeType_;
};

}  // namespace testing_support
