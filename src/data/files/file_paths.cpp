#include "data/files/file_paths.h"

#include <sys/file.h>

#include <cerrno>
#include <string>

#include "data/files/file_attributes.h"
#include "data/files/internal/file_error_mappings.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"

namespace WindowsPlatform {

namespace {

// Windows' code for an open refused by another opener's sharing mode.
constexpr std::uint32_t kSharingViolation = 32;
// Windows' code for a call on a handle that is not open.
constexpr std::uint32_t kInvalidHandle = 6;

int OpenFlags(FileAccess access, FileDisposition disposition) {
    // O_NONBLOCK keeps a FIFO from blocking the open; it does nothing to regular files.
    int flags = O_NONBLOCK | O_NOCTTY | (access == FileAccess::Read ? O_RDONLY : O_RDWR);
    if (disposition != FileDisposition::OpenExisting) flags |= O_CREAT;
    return flags;
}

}  // namespace

FileReadingPath::FileReadingPath(const FileLocation& location, FileShare share) {
    OpenForReading(location, share);
}

FileReadingPath::~FileReadingPath() {
    if (descriptor_ >= 0) FileCalls().Close(descriptor_);
}

void FileReadingPath::Open(const FileLocation& location, FileAccess access,
                           FileDisposition disposition, FileShare share) {
    Close();
    location_ = location;
    const std::string& text = location.GetText();
    if (location.IsEmpty()) throw EmptyFileLocationError();
    const std::string systemPath = location.ToLongPathForm();
    FileSystemCalls& calls = FileCalls();

    int descriptor = calls.Open(systemPath.c_str(), OpenFlags(access, disposition), 0666);
    if (descriptor < 0)
        file_errors::ThrowOpenError(text, file_errors::LastCode(FileOperation::Other, systemPath));

    // Every failure below closes the descriptor before it throws; 5 is access denied.
    auto fail = [&](std::uint32_t code) {
        calls.Close(descriptor);
        file_errors::ThrowOpenError(text, code);
        throw FileIOError(text, code);
    };
    struct stat status {};
    if (calls.FStat(descriptor, &status) != 0)
        fail(file_errors::LastCode(FileOperation::Other, {}));
    // Devices, pipes and folders are not files to read or write.
    if (!S_ISREG(status.st_mode)) fail(5);
    // The read-only attribute is the owner's write bit, also for root.
    if (access == FileAccess::ReadWrite && (status.st_mode & S_IWUSR) == 0) fail(5);

    bool writing = access == FileAccess::ReadWrite;
    if (writing || share == FileShare::Read) {
        if (calls.Flock(descriptor, (writing ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            fail(errno == EWOULDBLOCK ? kSharingViolation
                                      : file_errors::LastCode(FileOperation::Lock, {}));
        }
    }
    if (disposition == FileDisposition::CreateAlways && calls.FTruncate(descriptor, 0) != 0) {
        fail(file_errors::LastCode(FileOperation::Write, {}));
    }
    descriptor_ = descriptor;
}

void FileReadingPath::OpenForReading(const FileLocation& location, FileShare share) {
    Open(location, FileAccess::Read, FileDisposition::OpenExisting, share);
}

void FileReadingPath::Close() {
    if (descriptor_ < 0) return;
    int descriptor = descriptor_;
    descriptor_ = -1;
    if (FileCalls().Close(descriptor) != 0) {
        file_errors::ThrowOpenError(location_.GetText(),
                                    file_errors::LastCode(FileOperation::Other, {}));
    }
}

std::uint64_t FileReadingPath::GetSize() const {
    struct stat status {};
    if (descriptor_ < 0) file_errors::ThrowOpenError(location_.GetText(), kInvalidHandle);
    if (FileCalls().FStat(descriptor_, &status) != 0) {
        file_errors::ThrowOpenError(location_.GetText(),
                                    file_errors::LastCode(FileOperation::Other, {}));
    }
    return static_cast<std::uint64_t>(status.st_size);
}

FileWritingPath::FileWritingPath(const FileLocation& location, Mode mode) {
    if (mode == Mode::OpenAlways) {
        OpenAlways(location);
    } else {
        CreateAlways(location);
    }
}

void FileWritingPath::OpenExisting(const FileLocation& location) {
    if (GetFileAttributesOf(location) == kInvalidFileAttributes)
        throw FileNotFoundError(location.GetText(), 0);
    Open(location, FileAccess::ReadWrite, FileDisposition::OpenExisting, FileShare::Read);
}

void FileWritingPath::OpenAlways(const FileLocation& location) {
    Open(location, FileAccess::ReadWrite, FileDisposition::OpenAlways, FileShare::Read);
}

void FileWritingPath::CreateAlways(const FileLocation& location) {
    Open(location, FileAccess::ReadWrite, FileDisposition::CreateAlways, FileShare::Read);
}

void FileWritingPath::Flush() {
    if (!IsOpen()) file_errors::ThrowFlushError(GetLocation().GetText(), kInvalidHandle);
    if (FileCalls().FSync(GetDescriptor()) != 0) {
        file_errors::ThrowFlushError(GetLocation().GetText(),
                                     file_errors::LastCode(FileOperation::Write, {}));
    }
}

}  // namespace WindowsPlatform
