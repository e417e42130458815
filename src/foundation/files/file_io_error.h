#pragma once
// FileIOError reports a failed file-system call: its Windows error code (0 for none)
// and up to two paths (UTF-8). Its message is composed on every call:
//   File error "class FilePermissionError" on "p" and "q" : "Windows Error 0x5: ..."
// Subclasses only name the condition. ThrowFileIOError picks the subclass for a code.
// Each keeps the words of the FileStep that lived on its thread when it was made.
// Values used by one thread at a time; what() and GetMessageText() never throw.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"

class FileIOError : public DebuggableException {
public:
    explicit FileIOError(std::uint32_t code = 0);
    FileIOError(std::string_view path, std::uint32_t code);
    FileIOError(std::string_view firstPath, std::string_view secondPath, std::uint32_t code);
    FileIOError(const FileLocation& location, std::uint32_t code)
        : FileIOError(location.GetText(), code) {}
    FileIOError(const FileLocation& first, const FileLocation& second, std::uint32_t code)
        : FileIOError(first.GetText(), second.GetText(), code) {}
    // A copy keeps the code and both paths and composes its message anew.
    FileIOError(const FileIOError& other);
    FileIOError& operator=(const FileIOError& other);

    std::uint32_t GetErrorCode() const { return code_; }
    const std::string& GetFirstPath() const { return firstPath_; }
    const std::string& GetSecondPath() const { return secondPath_; }
    // What the thread was doing (file_step.h); empty when no step lived there.
    const std::string& GetDoing() const { return doing_; }

    // Valid until the next call of either function on this object.
    const char* what() const noexcept override;
    std::string_view GetMessageText() const noexcept override;

private:
    std::uint32_t code_;
    std::string firstPath_;
    std::string secondPath_;
    std::string doing_;
    mutable std::string message_;
    mutable std::string narrowCache_;
};

// clang-format off
class DirectoryCreateFailed : public FileIOError { public: using FileIOError::FileIOError; };
class DirectoryExists : public FileIOError { public: using FileIOError::FileIOError; };
class DirectoryFoundError : public FileIOError { public: using FileIOError::FileIOError; };
class DirectoryNotFoundError : public FileIOError { public: using FileIOError::FileIOError; };
class DiskFullError : public FileIOError { public: using FileIOError::FileIOError; };
class EmptyFileLocationError : public FileIOError { public: using FileIOError::FileIOError; };
class EndOfFileError : public FileIOError { public: using FileIOError::FileIOError; };
class FileBusyError : public FileIOError { public: using FileIOError::FileIOError; };
class FileCopyError : public FileIOError { public: using FileIOError::FileIOError; };
class FileFoundError : public FileIOError { public: using FileIOError::FileIOError; };
class FileItemError : public FileIOError { public: using FileIOError::FileIOError; };
class FileLockError : public FileIOError { public: using FileIOError::FileIOError; };
class FileMoveError : public FileIOError { public: using FileIOError::FileIOError; };
class FileNotFoundError : public FileIOError { public: using FileIOError::FileIOError; };
class FilePermissionError : public FileIOError { public: using FileIOError::FileIOError; };
class FileSeekError : public FileIOError { public: using FileIOError::FileIOError; };
class InvalidFileAttrs : public FileIOError { public: using FileIOError::FileIOError; };
class InvalidFileLocation : public FileIOError { public: using FileIOError::FileIOError; };
class RootHasNoParent : public FileIOError { public: using FileIOError::FileIOError; };
// clang-format on

// What a failed file call was doing; the class a code raises depends on it.
enum class FailedFileCall {
    Any,    // a call of no particular kind
    Open,   // opening, closing or sizing an open file
    Flush,  // flushing a written file to disk
    Read,   // reading an open file
    Write,  // writing an open file
};

// The one place that turns a Windows code into an exception: throws the FileIOError
// subclass that the code names for the call, with the path and the code. Returns for
// 0 (success), and for 38 (end of file) when the call is of no particular kind.
void ThrowFileIOError(std::string_view path, std::uint32_t code,
                      FailedFileCall call = FailedFileCall::Any);
inline void ThrowFileIOError(const FileLocation& location, std::uint32_t code,
                             FailedFileCall call = FailedFileCall::Any) {
    ThrowFileIOError(location.GetText(), code, call);
}
