#include "foundation/registry/registry_hive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "foundation/platform/errno_mapping.h"
#include "foundation/registry/registry_export_format.h"

MemoryRegistryHive::MemoryRegistryHive(std::string rootName) : root_(std::move(rootName)) {}

std::uint32_t MemoryRegistryHive::Read(const std::function<void(const RegistryKeyNode&)>& look) {
    const std::lock_guard lock(mutex_);
    look(root_);
    return 0;
}

std::uint32_t MemoryRegistryHive::Change(
    const std::function<std::uint32_t(RegistryKeyNode&)>& change) {
    const std::lock_guard lock(mutex_);
    RegistryKeyNode edited = root_;
    const std::uint32_t code = change(edited);
    if (code == 0) {
        root_ = std::move(edited);
    }
    return code;
}

namespace {

constexpr unsigned kNewFileMode = 0600;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now, reporting the errno of a failed close (0 when it succeeded).
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the folder and its missing parents, private to the owner.
std::uint32_t EnsureFolder(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return 0;
    }
    const std::string parent = FolderOf(folder);
    if (parent != folder) {
        if (const std::uint32_t code = EnsureFolder(parent)) {
            return code;
        }
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return WindowsErrorFromErrno(errno, FileOperation::CreateFolder, folder);
    }
    return 0;
}

std::uint32_t WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return WindowsErrorFromErrno(errno, FileOperation::Write);
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

FileRegistryHive::FileRegistryHive(std::string path, std::string rootName)
    : path_(std::move(path)), rootName_(std::move(rootName)) {}

std::uint32_t FileRegistryHive::Load(RegistryKeyNode& root, unsigned& mode) {
    root = RegistryKeyNode(rootName_);
    mode = kNewFileMode;
    FileDescriptor file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return 0;
        }
        return WindowsErrorFromErrno(errno, FileOperation::Read, path_);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        return WindowsErrorFromErrno(errno, FileOperation::Read, path_);
    }
    mode = info.st_mode & 07777;
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return WindowsErrorFromErrno(errno, FileOperation::Read, path_);
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    root = ParseRegistryExport(text, path_, rootName_);
    return 0;
}

std::uint32_t FileRegistryHive::Read(const std::function<void(const RegistryKeyNode&)>& look) {
    RegistryKeyNode root;
    unsigned mode = 0;
    if (const std::uint32_t code = Load(root, mode)) {
        return code;
    }
    look(root);
    return 0;
}

std::uint32_t FileRegistryHive::Store(const RegistryKeyNode& root, unsigned mode) {
    const std::string folder = FolderOf(path_);
    std::string temporaryPath = path_ + ".XXXXXX";
    FileDescriptor temporary(::mkstemp(temporaryPath.data()));
    if (temporary.Get() < 0) {
        return WindowsErrorFromErrno(errno, FileOperation::Write, temporaryPath);
    }
    std::uint32_t code = 0;
    if (::fchmod(temporary.Get(), mode) != 0) {
        code = WindowsErrorFromErrno(errno, FileOperation::Write, temporaryPath);
    }
    if (code == 0) {
        code = WriteAll(temporary.Get(), FormatRegistryExport(root, rootName_));
    }
    if (code == 0 && ::fsync(temporary.Get()) != 0) {
        code = WindowsErrorFromErrno(errno, FileOperation::Write, temporaryPath);
    }
    if (code == 0) {
        if (const int error = temporary.Close()) {
            code = WindowsErrorFromErrno(error, FileOperation::Write, temporaryPath);
        }
    }
    if (code == 0 && ::rename(temporaryPath.c_str(), path_.c_str()) != 0) {
        code = WindowsErrorFromErrno(errno, FileOperation::Write, path_);
    }
    if (code != 0) {
        ::unlink(temporaryPath.c_str());
        return code;
    }
    // The rename itself must reach the disk, or a crash could bring the old file back.
    FileDescriptor folderFile(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFile.Get() >= 0) {
        ::fsync(folderFile.Get());
    }
    return 0;
}

std::uint32_t FileRegistryHive::Change(
    const std::function<std::uint32_t(RegistryKeyNode&)>& change) {
    if (const std::uint32_t code = EnsureFolder(FolderOf(path_))) {
        return code;
    }
    const std::string lockPath = path_ + ".lock";
    FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kNewFileMode));
    if (lock.Get() < 0) {
        return WindowsErrorFromErrno(errno, FileOperation::Write, lockPath);
    }
    while (::flock(lock.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            return WindowsErrorFromErrno(errno, FileOperation::Lock, lockPath);
        }
    }
    RegistryKeyNode root;
    unsigned mode = 0;
    if (const std::uint32_t code = Load(root, mode)) {
        return code;
    }
    if (const std::uint32_t code = change(root)) {
        return code;
    }
    return Store(root, mode);
}
