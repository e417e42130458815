/*
 * Opens, locks, measures and flushes regular files through FileCalls, and reports failures as file
 * errors with Windows codes. The other opening methods of both classes end in
 * FileReadingPath::Open, which works on a local descriptor and stores it in descriptor_ only after
 * the checks, the lock and any truncation have succeeded. An object is therefore either fully open
 * or closed, and the lock lasts until its descriptor is closed.
 */
#include "data/files/file_paths.h"

#include <sys/file.h>

#include <cerrno>
#include <string>

#include "data/files/file_attributes.h"
#include "data/files/internal/file_error_mappings.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/windows_error_codes.h"

namespace WindowsPlatform {

namespace {

int OpenFlags(FileAccess access, FileDisposition disposition) {
    // O_NONBLOCK keeps a FIFO from blocking the open; it does nothing to regular files.
    int flags = O_NONBLOCK | O_NOCTTY | (access == FileAccess::Read ? O_RDONLY : O_RDWR);
    // CreateAlways gets no O_TRUNC, because that would empty the file before the lock is held and
    // destroy data another writer is working on.
    if (disposition != FileDisposition::OpenExisting) flags |= O_CREAT;
    return flags;
}

}  // namespace

FileReadingPath::FileReadingPath(const FileLocation& location, FileShare share) {
    OpenForReading(location, share);
}

FileReadingPath::~FileReadingPath() {
    // The result is ignored because an exception leaving a destructor ends the program; a caller
    // who must know about a failed close calls Close first.
    if (descriptor_ >= 0) FileCalls().Close(descriptor_);
}

void FileReadingPath::Open(const FileLocation& location, FileAccess access,
                           FileDisposition disposition, FileShare share) {
    Close();
    // Set after Close, whose error must name the old file, and before the first check, so that a
    // failed open still reports the new location.
    location_ = location;
    const std::string& text = location.GetText();
    if (location.IsEmpty()) throw EmptyFileLocationError();
    const std::string systemPath = location.ToLongPathForm();
    FileSystemCalls& calls = FileCalls();

    // The mode matters only for a file created here, and the umask narrows it: 022 leaves 0644.
    int descriptor = calls.Open(systemPath.c_str(), OpenFlags(access, disposition), 0666);
    if (descriptor < 0)
        ThrowFileIOError(text, file_errors::LastCode(FileOperation::Other, systemPath),
                         FailedFileCall::Open);

    // Every failure below closes the descriptor before it throws.
    auto fail = [&](std::uint32_t code) {
        // The code was worked out as the argument, before this close could overwrite errno.
        calls.Close(descriptor);
        ThrowFileIOError(text, code, FailedFileCall::Open);
        throw FileIOError(text, code);
    };
    struct stat status {};
    // Asks the descriptor, not the path, so the checks concern the very file that was opened even
    // if the name now leads elsewhere.
    if (calls.FStat(descriptor, &status) != 0)
        fail(file_errors::LastCode(FileOperation::Other, {}));
    // Devices, pipes and folders are not files to read or write.
    if (!S_ISREG(status.st_mode)) fail(ERROR_ACCESS_DENIED);
    // The read-only attribute is the owner's write bit, also for root.
    if (access == FileAccess::ReadWrite && (status.st_mode & S_IWUSR) == 0)
        fail(ERROR_ACCESS_DENIED);

    bool writing = access == FileAccess::ReadWrite;
    if (writing || share == FileShare::Read) {
        // A reader that lets writers in takes no lock at all, which is why it can open beside a
        // writer. LOCK_NB makes a conflict fail at once instead of waiting.
        if (calls.Flock(descriptor, (writing ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            fail(errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION
                                      : file_errors::LastCode(FileOperation::Lock, {}));
        }
    }
    // An empty file is left as it is: ext4 flushes a file truncated to zero when it is
    // closed, which would make every new file cost a write to disk.
    if (disposition == FileDisposition::CreateAlways && status.st_size != 0 &&
        calls.FTruncate(descriptor, 0) != 0) {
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
    // Cleared before the call, so that after a failed close the destructor does not close the same
    // number again, which may by then belong to another file.
    descriptor_ = -1;
    if (FileCalls().Close(descriptor) != 0) {
        ThrowFileIOError(location_.GetText(), file_errors::LastCode(FileOperation::Other, {}),
                         FailedFileCall::Open);
    }
}

std::uint64_t FileReadingPath::GetSize() const {
    struct stat status {};
    if (descriptor_ < 0)
        ThrowFileIOError(location_.GetText(), ERROR_INVALID_HANDLE, FailedFileCall::Open);
    if (FileCalls().FStat(descriptor_, &status) != 0) {
        ThrowFileIOError(location_.GetText(), file_errors::LastCode(FileOperation::Other, {}),
                         FailedFileCall::Open);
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
    // Without this check a missing file would come out of Open with code 2 instead of 0. An empty
    // location also ends here, as a FileNotFoundError.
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
    if (!IsOpen())
        ThrowFileIOError(GetLocation().GetText(), ERROR_INVALID_HANDLE, FailedFileCall::Flush);
    if (FileCalls().FSync(GetDescriptor()) != 0) {
        ThrowFileIOError(GetLocation().GetText(), file_errors::LastCode(FileOperation::Write, {}),
                         FailedFileCall::Flush);
    }
}

}  // namespace WindowsPlatform
