/*
 * Builds the exceptions for failed file calls, composes their messages and chooses which class a
 * Windows code raises. The choice takes two tables: the code is first reduced to a group, then the
 * group and the kind of call select what to raise, and ThrowFileIOError turns that into a throw or
 * a plain return. Every exception takes the current step's words when it is constructed, while its
 * message is put together only when someone asks for it.
 */
#include "foundation/files/file_io_error.h"

#include "foundation/errors/windows_error.h"
#include "foundation/files/file_step.h"
#include "foundation/platform/windows_error_codes.h"
#include "foundation/templates/message_template.h"

// The step is read here, on the thread that makes the exception. By the time a handler runs,
// unwinding may have ended the step, so asking later could find nothing.
FileIOError::FileIOError(std::uint32_t code) : code_(code), doing_(FileStep::Current()) {}

FileIOError::FileIOError(std::string_view path, std::uint32_t code)
    : code_(code), firstPath_(path), doing_(FileStep::Current()) {}

// Either path may be empty and is then left out of the message: an empty first path with "/t"
// second gives: File error "class FileMoveError" and "/t".
FileIOError::FileIOError(std::string_view firstPath, std::string_view secondPath,
                         std::uint32_t code)
    : code_(code), firstPath_(firstPath), secondPath_(secondPath), doing_(FileStep::Current()) {}

// The step's words come from the other exception and not from FileStep::Current(), so a copy made
// on another thread still tells what the first one was doing. The two text buffers are not copied;
// they start empty and are filled on the first request.
FileIOError::FileIOError(const FileIOError& other)
    : DebuggableException(other),
      code_(other.code_),
      firstPath_(other.firstPath_),
      secondPath_(other.secondPath_),
      doing_(other.doing_) {}

FileIOError& FileIOError::operator=(const FileIOError& other) {
    DebuggableException::operator=(other);
    code_ = other.code_;
    firstPath_ = other.firstPath_;
    secondPath_ = other.secondPath_;
    doing_ = other.doing_;
    return *this;
}

// Composes from the inside out: each part that is present wraps the text so far in a new template.
// The result must be stored in a member, since the returned view would otherwise point into a
// local. Being const does not make this fit for concurrent calls, because each call rewrites that
// member.
std::string_view FileIOError::GetMessageText() const noexcept {
    try {
        AutoUString<UTF8> message =
            FormatText(LiteralFormatText("File error \"{e}\"").Append(TypeNameText()));
        if (!firstPath_.empty()) {
            message =
                FormatText(LiteralFormatText("{s} on \"{p}\"").Append(message).Append(firstPath_));
        }
        if (!secondPath_.empty()) {
            message = FormatText(
                LiteralFormatText("{s} and \"{p}\"").Append(message).Append(secondPath_));
        }
        if (code_ != 0) {
            message = FormatText(LiteralFormatText("{s} : \"{e}\"")
                                     .Append(message)
                                     .Append(FormatWindowsErrorCode(code_)));
        }
        message_.assign(message.view());
        return message_;
    } catch (...) {
        // Composing can run out of memory, and an exception leaving a noexcept function would end
        // the program, so the bare class name is returned instead.
        return TypeNameText();
    }
}

const char* FileIOError::what() const noexcept {
    try {
        // The system code page is UTF-8 here, so the text needs no conversion.
        std::string_view text = GetMessageText();
        // Copied into its own string because a string view does not promise the closing zero that
        // callers of what() rely on.
        narrowCache_.assign(text.data(), text.size());
        return narrowCache_.c_str();
    } catch (...) {
        return TypeNameText().data();
    }
}

namespace {

// Codes that the file calls treat alike.
enum class Group {
    Success,
    EndOfFile,
    NoFile,
    NoFolder,
    Denied,
    Exists,
    Seek,
    // Kept apart from Lock because the two raise different classes: for opening, Sharing gives the
    // plain FileIOError and Lock gives FileLockError.
    Sharing,
    Lock,
    DiskFull,
    Other,
};

struct CodeInGroup {
    std::uint32_t code;
    Group group;
};

// A group only steers the choice of class; the exception still carries the exact code. Codes 39
// and 112 both raise DiskFullError here, yet their messages show different numbers.
constexpr CodeInGroup kCodeGroups[] = {
    {ERROR_SUCCESS, Group::Success},
    {ERROR_HANDLE_EOF, Group::EndOfFile},
    {ERROR_FILE_NOT_FOUND, Group::NoFile},
    {ERROR_INVALID_HANDLE, Group::NoFile},
    {ERROR_NO_MORE_FILES, Group::NoFile},
    {ERROR_DISK_CHANGE, Group::NoFile},
    {ERROR_PATH_NOT_FOUND, Group::NoFolder},
    {ERROR_INVALID_DRIVE, Group::NoFolder},
    {ERROR_NOT_SAME_DEVICE, Group::NoFolder},
    {ERROR_WRONG_DISK, Group::NoFolder},
    {ERROR_DUP_NAME, Group::NoFolder},
    {ERROR_BAD_NETPATH, Group::NoFolder},
    {ERROR_DEV_NOT_EXIST, Group::NoFolder},
    {ERROR_BAD_NET_NAME, Group::NoFolder},
    {ERROR_SHARING_PAUSED, Group::NoFolder},
    {ERROR_ALREADY_ASSIGNED, Group::NoFolder},
    {ERROR_BUFFER_OVERFLOW, Group::NoFolder},
    {ERROR_INVALID_NAME, Group::NoFolder},
    {ERROR_INVALID_LEVEL, Group::NoFolder},
    {ERROR_NO_VOLUME_LABEL, Group::NoFolder},
    {ERROR_DIR_NOT_ROOT, Group::NoFolder},
    {ERROR_LABEL_TOO_LONG, Group::NoFolder},
    {ERROR_BAD_PATHNAME, Group::NoFolder},
    {ERROR_FILENAME_EXCED_RANGE, Group::NoFolder},
    {ERROR_META_EXPANSION_TOO_LONG, Group::NoFolder},
    {ERROR_DIRECTORY, Group::NoFolder},
    {ERROR_ACCESS_DENIED, Group::Denied},
    {ERROR_INVALID_ACCESS, Group::Denied},
    {ERROR_WRITE_PROTECT, Group::Denied},
    {ERROR_WRITE_FAULT, Group::Denied},
    {ERROR_NETWORK_BUSY, Group::Denied},
    {ERROR_BAD_NET_RESP, Group::Denied},
    {ERROR_NETNAME_DELETED, Group::Denied},
    {ERROR_NETWORK_ACCESS_DENIED, Group::Denied},
    {ERROR_REQ_NOT_ACCEP, Group::Denied},
    {ERROR_CANNOT_MAKE, Group::Denied},
    {ERROR_INVALID_PASSWORD, Group::Denied},
    {ERROR_BUSY, Group::Denied},
    {ERROR_SWAPERROR, Group::Denied},
    {ERROR_FILE_EXISTS, Group::Exists},
    {ERROR_ALREADY_EXISTS, Group::Exists},
    {ERROR_BAD_LENGTH, Group::Seek},
    {ERROR_SEEK, Group::Seek},
    {ERROR_SECTOR_NOT_FOUND, Group::Seek},
    {ERROR_READ_FAULT, Group::Seek},
    {ERROR_NEGATIVE_SEEK, Group::Seek},
    {ERROR_SEEK_ON_DEVICE, Group::Seek},
    {ERROR_SHARING_VIOLATION, Group::Sharing},
    {ERROR_LOCK_VIOLATION, Group::Lock},
    {ERROR_DRIVE_LOCKED, Group::Lock},
    {ERROR_LOCK_FAILED, Group::Lock},
    {ERROR_HANDLE_DISK_FULL, Group::DiskFull},
    {ERROR_DISK_FULL, Group::DiskFull},
};

Group GroupOf(std::uint32_t code) {
    // The first match wins, so a second entry for the same code would have no effect. A code
    // without an entry, such as 87, becomes Other, which raises the plain class for every call.
    for (const CodeInGroup& entry : kCodeGroups) {
        if (entry.code == code) return entry.group;
    }
    return Group::Other;
}

// What a group of codes raises, per kind of call.
enum class Raised {
    // Makes ThrowFileIOError return instead of throwing.
    Nothing,
    FileIO,
    FileNotFound,
    FolderNotFound,
    Permission,
    FileFound,
    Seek,
    Lock,
    DiskFull,
    EndOfFile,
};

struct GroupRaises {
    Group group;
    // The rows of kRaised fill these by position, and all five have the same type, so swapped
    // columns would compile and raise the wrong classes.
    Raised any, open, flush, read, write;
};

// Opening (and flushing) a file never meets the end of the file or a seek, so those
// codes raise the plain class there; a read or a write raises only what it can meet,
// and the plain class for the rest.
using enum Raised;
// clang-format off
constexpr GroupRaises kRaised[] = {
    // group           Any             Open            Flush           Read        Write
    {Group::Success,   Nothing,        Nothing,        Nothing,        Nothing,    Nothing},
    {Group::EndOfFile, Nothing,        FileIO,         FileIO,         EndOfFile,  EndOfFile},
    {Group::NoFile,    FileNotFound,   FileNotFound,   FileNotFound,   FileIO,     FileIO},
    {Group::NoFolder,  FolderNotFound, FolderNotFound, FolderNotFound, FileIO,     FileIO},
    {Group::Denied,    Permission,     Permission,     Permission,     Permission, FileIO},
    {Group::Exists,    Permission,     Permission,     FileFound,      Permission, FileIO},
    {Group::Seek,      Seek,           FileIO,         FileIO,         Seek,       Seek},
    {Group::Sharing,   FileIO,         FileIO,         FileIO,         Permission, Permission},
    {Group::Lock,      Lock,           Lock,           Lock,           Lock,       Permission},
    {Group::DiskFull,  DiskFull,       DiskFull,       DiskFull,       FileIO,     DiskFull},
    {Group::Other,     FileIO,         FileIO,         FileIO,         FileIO,     FileIO},
};
// clang-format on

Raised RaisedFor(std::uint32_t code, FailedFileCall call) {
    // Code 80, for example, falls in Exists: flushing yields FileFound, reading yields Permission
    // and writing yields the plain FileIO.
    const Group group = GroupOf(code);
    // Rows are found by their group and not by index, so their order in the table is free.
    for (const GroupRaises& row : kRaised) {
        if (row.group != group) continue;
        switch (call) {
            case FailedFileCall::Any:
                return row.any;
            case FailedFileCall::Open:
                return row.open;
            case FailedFileCall::Flush:
                return row.flush;
            case FailedFileCall::Read:
                return row.read;
            case FailedFileCall::Write:
                return row.write;
        }
    }
    // Reached only if a group has no row or the call is not one of the named kinds. Raising the
    // plain class keeps such a failure from passing as success.
    return Raised::FileIO;
}

}  // namespace

void ThrowFileIOError(std::string_view path, std::uint32_t code, FailedFileCall call) {
    // Each class is thrown by its own statement because throw uses the static type of its operand;
    // a shared throw through a base reference would slice the exception, and handlers for the
    // subclass would miss it.
    switch (RaisedFor(code, call)) {
        case Raised::Nothing:
            // Callers must expect to get here with code 38 as well as 0 when they name no kind of
            // call, and go on from there themselves.
            return;
        case Raised::FileIO:
            throw FileIOError(path, code);
        case Raised::FileNotFound:
            throw FileNotFoundError(path, code);
        case Raised::FolderNotFound:
            throw DirectoryNotFoundError(path, code);
        case Raised::Permission:
            throw FilePermissionError(path, code);
        case Raised::FileFound:
            throw FileFoundError(path, code);
        case Raised::Seek:
            throw FileSeekError(path, code);
        case Raised::Lock:
            throw FileLockError(path, code);
        case Raised::DiskFull:
            throw DiskFullError(path, code);
        case Raised::EndOfFile:
            throw EndOfFileError(path, code);
    }
}
