#include "foundation/platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/folder_paths.h"
#include "foundation/platform/thread_random.h"
#include "foundation/platform/unique_descriptor.h"
#include "foundation/platform/windows_error_codes.h"
#include "foundation/platform/write_all.h"

namespace WindowsPlatform {

namespace {

constexpr std::size_t kReadChunk = 4096;
// Names tried for a temporary file before giving up, as mkstemp does.
constexpr int kTemporaryNameAttempts = 100;

// Six letters or digits, as mkstemp puts in place of "XXXXXX".
std::string RandomNameSuffix() {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string suffix(6, ' ');
    for (char& letter : suffix) letter = kLetters[pick(ThreadRandomGenerator())];
    return suffix;
}

// Opens a new file "<path>.XXXXXX" for writing with mode 0600; answers its descriptor
// (negative on failure, with code set) and its name.
int OpenTemporaryBeside(const std::string& path, std::string& temporaryPath, std::uint32_t& code) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporaryPath = path + "." + RandomNameSuffix();
        const int fd =
            FileCalls().Open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        if (fd >= 0 || errno != EEXIST) {
            code = fd >= 0 ? ERROR_SUCCESS
                           : WindowsErrorFromErrno(errno, FileOperation::Write, temporaryPath);
            return fd;
        }
    }
    code = WindowsErrorFromErrno(EEXIST, FileOperation::Write, temporaryPath);
    return -1;
}

// Writes bytes into a new temporary file beside path with exactly mode and flushes it
// to disk; answers 0 and its name, or a Windows code with no temporary file left.
std::uint32_t WriteTemporaryBeside(const std::string& path, std::string_view bytes, mode_t mode,
                                   std::string& temporaryPath) {
    FileSystemCalls& calls = FileCalls();
    std::uint32_t code = ERROR_SUCCESS;
    UniqueDescriptor file(OpenTemporaryBeside(path, temporaryPath, code));
    if (!file.IsOpen()) return code;
    if (calls.FChmod(file.Get(), mode) != 0) {
        code = WindowsErrorFromErrno(errno, FileOperation::Write, temporaryPath);
    }
    if (code == ERROR_SUCCESS) code = WriteAll(file.Get(), bytes);
    if (code == ERROR_SUCCESS && calls.FSync(file.Get()) != 0) {
        code = WindowsErrorFromErrno(errno, FileOperation::Write, temporaryPath);
    }
    const int closeError = file.Close();
    if (code == ERROR_SUCCESS && closeError != 0) {
        code = WindowsErrorFromErrno(closeError, FileOperation::Write, temporaryPath);
    }
    if (code != ERROR_SUCCESS) calls.Unlink(temporaryPath.c_str());
    return code;
}

}  // namespace

std::uint32_t FlushFolder(const std::string& folder) {
    FileSystemCalls& calls = FileCalls();
    UniqueDescriptor handle(calls.Open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0));
    if (!handle.IsOpen()) {
        // A folder that this user may write but not open (a drop box) is never flushed by
        // this user: its names are left as the system keeps them.
        if (errno == EACCES) return ERROR_SUCCESS;
        return WindowsErrorFromErrno(errno, FileOperation::Read, folder);
    }
    // EINVAL: the file system offers no flush of a folder, and nothing is left to wait for.
    if (calls.FSync(handle.Get()) != 0 && errno != EINVAL) {
        return WindowsErrorFromErrno(errno, FileOperation::Write, folder);
    }
    return ERROR_SUCCESS;
}

std::uint32_t FlushFile(const std::string& path) {
    FileSystemCalls& calls = FileCalls();
    UniqueDescriptor file(calls.Open(path.c_str(), O_RDONLY, 0));
    if (!file.IsOpen()) return WindowsErrorFromErrno(errno, FileOperation::Read, path);
    if (calls.FSync(file.Get()) != 0)
        return WindowsErrorFromErrno(errno, FileOperation::Write, path);
    // A FUSE daemon may answer a write error of its own only when the file is closed.
    if (const int closeError = file.Close(); closeError != 0) {
        return WindowsErrorFromErrno(closeError, FileOperation::Write, path);
    }
    return ERROR_SUCCESS;
}

std::uint32_t FlushVolume(const std::string& folder) {
    FileSystemCalls& calls = FileCalls();
    UniqueDescriptor handle(calls.Open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0));
    if (!handle.IsOpen()) return WindowsErrorFromErrno(errno, FileOperation::Read, folder);
    if (calls.SyncFS(handle.Get()) != 0) {
        return WindowsErrorFromErrno(errno, FileOperation::Write, folder);
    }
    return ERROR_SUCCESS;
}

std::uint32_t ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit) {
    FileSystemCalls& calls = FileCalls();
    bytes.clear();
    UniqueDescriptor file(calls.Open(path.c_str(), O_RDONLY, 0));
    if (!file.IsOpen()) return WindowsErrorFromErrno(errno, FileOperation::Read, path);
    // A small limit is read into one allocation, so that no copy is left in freed memory.
    bytes.reserve(std::min(limit, kReadChunk));
    while (bytes.size() < limit) {
        const std::size_t have = bytes.size();
        const std::size_t want = std::min(limit - have, kReadChunk);
        bytes.resize(have + want);
        const ssize_t count =
            calls.PRead(file.Get(), bytes.data() + have, want, static_cast<off_t>(have));
        bytes.resize(have + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
        if (count == 0) break;
        if (count < 0 && errno != EINTR) {
            return WindowsErrorFromErrno(errno, FileOperation::Read, path);
        }
    }
    return ERROR_SUCCESS;
}

std::uint32_t ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                    mode_t newFileMode) {
    FileSystemCalls& calls = FileCalls();
    struct stat replaced {};
    const mode_t mode =
        calls.Stat(path.c_str(), &replaced) == 0 ? replaced.st_mode & 07777 : newFileMode;
    std::string temporaryPath;
    if (const std::uint32_t code = WriteTemporaryBeside(path, bytes, mode, temporaryPath)) {
        return code;
    }
    if (calls.Rename(temporaryPath.c_str(), path.c_str()) != 0) {
        const std::uint32_t code = WindowsErrorFromErrno(errno, FileOperation::Write, path);
        calls.Unlink(temporaryPath.c_str());
        return code;
    }
    return FlushFolder(FolderOfPath(path));
}

std::uint32_t CreateFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
    FileSystemCalls& calls = FileCalls();
    std::string temporaryPath;
    if (const std::uint32_t code = WriteTemporaryBeside(path, bytes, mode, temporaryPath)) {
        return code;
    }
    // A link, unlike a rename, never takes the place of a file that exists.
    const int linked = calls.Link(temporaryPath.c_str(), path.c_str());
    const int linkError = errno;
    calls.Unlink(temporaryPath.c_str());
    if (linked != 0) return WindowsErrorFromErrno(linkError, FileOperation::Write, path);
    return FlushFolder(FolderOfPath(path));
}

}  // namespace WindowsPlatform
