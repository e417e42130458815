#include "foundation/threads/caught_exception.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"

namespace {

struct ExceptionCapturerRegistry {
    std::mutex mutex;
    std::vector<ExceptionCapturer> capturers;  // in registration order
};

ExceptionCapturerRegistry& GetRegistry() {
    static ExceptionCapturerRegistry registry;
    return registry;
}

// The start-up list, bases before their subclasses.
const bool g_foundationRegistered = (RegisterFoundationExceptionCapturers(), true);

// Running out of memory crosses as itself: it is no fault of the program, and the run that
// meets it ends with a message of its own instead of a crash report.
class CaughtBadAlloc : public CaughtException {
public:
    [[noreturn]] void Rethrow() const override { throw std::bad_alloc(); }
    const char* What() const noexcept override { return std::bad_alloc().what(); }
    std::string_view GetMessageText() const noexcept override { return What(); }
};

std::unique_ptr<CaughtException> CaptureBadAlloc() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return std::make_unique<CaughtBadAlloc>();
    }
}

}  // namespace

std::unique_ptr<CaughtException> CaptureStdException() {
    try {
        throw;
    } catch (const std::exception& exception) {
        return std::make_unique<CaughtExceptionOfType<CopiedStdException>>(
            CopiedStdException(SystemCodePageMessage{exception.what()}));
    }
}

std::unique_ptr<CaughtException> CaptureSystemException() {
    try {
        throw;
    } catch (const DebuggableException& exception) {
        return std::make_unique<CaughtExceptionOfType<ExceptionPL>>(
            ExceptionPL(UTF8Message{exception.GetMessageText()}));
    }
}

void RegisterExceptionCapturer(ExceptionCapturer capturer) {
    ExceptionCapturerRegistry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    auto& list = registry.capturers;
    if (std::find(list.begin(), list.end(), capturer) == list.end()) list.push_back(capturer);
}

void RegisterFoundationExceptionCapturers() {
    static const bool registered = [] {
        RegisterExceptionCapturer(&CaptureStdException);
        RegisterExceptionCapturer(&CaptureBadAlloc);
        RegisterExceptionCapturer(&CaptureSystemException);
        RegisterExceptionCapturer(&CaptureExceptionAs<ExceptionPL>);
        // The classes that tell a fault of the program (crash_report.h) keep it across
        // threads, also across a second one.
        RegisterExceptionCapturer(&CaptureExceptionAs<CopiedStdException>);
        RegisterExceptionCapturer(&CaptureExceptionAs<RequirementFailure>);
        RegisterExceptionCapturer(&CaptureExceptionAs<ExceptionCannotBeCopied>);
        RegisterExceptionCapturer(&CaptureExceptionAs<FileIOError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<DirectoryFoundError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<DirectoryNotFoundError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<DiskFullError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<EndOfFileError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<FileBusyError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<FileCopyError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<FileFoundError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<FileLockError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<FileMoveError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<FileNotFoundError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<FilePermissionError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<FileSeekError>);
        RegisterExceptionCapturer(&CaptureExceptionAs<StopRequest>);
        // UserCancelled is on the list as well, beyond the classes the list was first made
        // of: a cancel on a worker must reach its caller as the user's cancel, not as the
        // StopRequest it derives from.
        RegisterExceptionCapturer(&CaptureExceptionAs<UserCancelled>);
        RegisterExceptionCapturer(&CaptureExceptionAs<Windows::Error>);
        return true;
    }();
    static_cast<void>(registered);
}

std::unique_ptr<CaughtException> CaptureCurrentException() {
    ExceptionCapturerRegistry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    for (auto capturer = registry.capturers.rbegin(); capturer != registry.capturers.rend();
         ++capturer) {
        try {
            return (*capturer)();
        } catch (...) {
            // Not this class (or the copy failed): try the previous one.
        }
    }
    return std::make_unique<CaughtExceptionOfType<ExceptionCannotBeCopied>>(
        ExceptionCannotBeCopied());
}

void RethrowCaughtException(std::unique_ptr<CaughtException> holder) {
    if (holder) holder->Rethrow();
}

void CaughtExceptionSlot::CaptureCurrent() noexcept {
    exception_.reset();
    failed_ = true;
    try {
        exception_ = CaptureCurrentException();
    } catch (...) {
        // The slot stays failed without a holder.
    }
}

void CaughtExceptionSlot::Clear() noexcept {
    failed_ = false;
    exception_.reset();
}

void CaughtExceptionSlot::RethrowIfFailed() const {
    if (!failed_) return;
    if (exception_) exception_->Rethrow();
    throw ExceptionCannotBeCopied();
}
