#pragma once
// The seam between Ferrio's file code and the operating system: every file system call
// of the file layer and of the platform's primitives goes through the installed FileSystemCalls,
// whose default forwards to POSIX. Tests install a subclass that fails chosen calls with a chosen
// errno, or records waits instead of sleeping. Calls return what POSIX returns and set errno.
// Installing is not synchronised: tests install before the calls run and restore after.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace WindowsPlatform {

class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;

    virtual int Open(const char* path, int flags, mode_t mode);
    virtual int Close(int fd);
    virtual ssize_t PRead(int fd, void* buffer, std::size_t count, off_t offset);
    virtual ssize_t PWrite(int fd, const void* buffer, std::size_t count, off_t offset);
    // Copies within the kernel (copy_file_range), advancing both offsets.
    virtual ssize_t CopyFileRange(int from, off_t* fromOffset, int to, off_t* toOffset,
                                  std::size_t count);
    virtual int FTruncate(int fd, off_t length);
    virtual int FSync(int fd);
    // Flushes every file of the file system that holds fd, data and names (syncfs).
    virtual int SyncFS(int fd);
    virtual int FStat(int fd, struct stat* status);
    virtual int FChmod(int fd, mode_t mode);
    virtual int FChown(int fd, uid_t owner, gid_t group);
    virtual int FUTimens(int fd, const struct timespec times[2]);
    virtual int Flock(int fd, int operation);
    // Never follows a final symbolic link.
    virtual int LStat(const char* path, struct stat* status);
    virtual int Stat(const char* path, struct stat* status);
    // What the symbolic link at path holds, whole, into target (readlink).
    virtual int ReadLink(const char* path, std::string& target);
    virtual int Chmod(const char* path, mode_t mode);
    virtual int UTimens(const char* path, const struct timespec times[2]);
    virtual int Unlink(const char* path);
    virtual int RmDir(const char* path);
    virtual int MkDir(const char* path, mode_t mode);
    virtual int Rename(const char* from, const char* to);
    // Renames only to a free name: EEXIST when an entry has it (renameat2 with
    // RENAME_NOREPLACE; EINVAL where the file system cannot).
    virtual int RenameNoReplace(const char* from, const char* to);
    // A second name for a file; fails with EEXIST rather than replace an entry.
    virtual int Link(const char* from, const char* to);
    virtual int StatVfs(const char* path, struct statvfs* status);
    // Also names the file system's type.
    virtual int StatFs(const char* path, struct statfs* status);
    // The names in the folder, "." and ".." included, in the system's order.
    virtual int ListDirectory(const char* path, std::vector<std::string>& names);
    virtual void Sleep(std::chrono::milliseconds duration);
};

// The installed calls (the POSIX ones unless a test installed others).
FileSystemCalls& FileCalls();
// Installs calls (null: the POSIX ones again) and returns the previous ones.
FileSystemCalls* SetFileSystemCalls(FileSystemCalls* calls);

// Installs calls for the life of the object.
class ScopedFileSystemCalls {
public:
    explicit ScopedFileSystemCalls(FileSystemCalls& calls)
        : previous_(SetFileSystemCalls(&calls)) {}
    ~ScopedFileSystemCalls() { SetFileSystemCalls(previous_); }
    ScopedFileSystemCalls(const ScopedFileSystemCalls&) = delete;
    ScopedFileSystemCalls& operator=(const ScopedFileSystemCalls&) = delete;

private:
    FileSystemCalls* previous_;
};

}  // namespace WindowsPlatform
