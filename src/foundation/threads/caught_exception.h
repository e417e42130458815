#pragma once
// Carries a copy of a caught exception to another thread or out of a callback, where
// Rethrow throws it again as its own class. Copies are made by a process-wide registry
// of capture functions, one per transportable class, tried from the last registered to
// the first, so an exception of an unregistered class arrives as its nearest registered
// base (one of the system's own classes outside ExceptionPL as an ExceptionPL with its
// message text). Holders are owned values; the registry may be used from any thread.

#include <exception>
#include <memory>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

class CaughtException {
public:
    virtual ~CaughtException() = default;
    // Throws a new copy of the held exception; the holder is unchanged.
    [[noreturn]] virtual void Rethrow() const = 0;
    virtual const char* What() const noexcept = 0;
    virtual std::string_view GetMessageText() const noexcept = 0;
};

// Holds a copy of a T made with T's copy constructor.
template <typename T>
class CaughtExceptionOfType : public CaughtException {
public:
    explicit CaughtExceptionOfType(const T& exception) : exception_(exception) {}

    [[noreturn]] void Rethrow() const override { throw T(exception_); }
    const char* What() const noexcept override { return exception_.what(); }
    std::string_view GetMessageText() const noexcept override {
        return exception_.GetMessageText();
    }
    const T& Exception() const { return exception_; }

private:
    T exception_;
};

// Called inside a handler: returns a holder when the exception in flight is a T (or
// derived from it); otherwise the exception in flight leaves the function.
using ExceptionCapturer = std::unique_ptr<CaughtException> (*)();

template <typename T>
std::unique_ptr<CaughtException> CaptureExceptionAs() {
    try {
        throw;
    } catch (const T& exception) {
        return std::make_unique<CaughtExceptionOfType<T>>(exception);
    }
}

// Any exception of the standard family is copied as its what() text.
std::unique_ptr<CaughtException> CaptureStdException();
// Any exception of the system's own classes is copied as an ExceptionPL with its message
// text: it stays a failure that the system explains, where a CopiedStdException stands
// only for one from outside the system's classes.
std::unique_ptr<CaughtException> CaptureSystemException();

// Appends the function to the registry unless it is already there.
void RegisterExceptionCapturer(ExceptionCapturer capturer);

// Registers the standard exception class and then this library's own transportable
// classes, once per process; it runs before main and before any other registration.
void RegisterFoundationExceptionCapturers();

// Makes T transportable, once per process, after the foundation's classes. Register a
// class's bases before the class itself (or call this for them first): a class
// registered before its base would arrive as that base. Higher libraries call this at
// start-up or from the code that throws their classes, before it can throw.
template <typename T>
void MakeExceptionTransportable() {
    static const bool registered = [] {
        RegisterFoundationExceptionCapturers();
        RegisterExceptionCapturer(&CaptureExceptionAs<T>);
        return true;
    }();
    static_cast<void>(registered);
}

// Only inside a handler. Never returns null: an exception that no capture function
// copies is held as ExceptionCannotBeCopied.
std::unique_ptr<CaughtException> CaptureCurrentException();

// Rethrows the held exception; returns quietly when there is no holder.
void RethrowCaughtException(std::unique_ptr<CaughtException> holder);

// A worker's result: its body calls Clear on success and CaptureCurrent in its
// handler; the owner calls RethrowIfFailed after joining the worker.
class CaughtExceptionSlot {
public:
    // Only inside a handler. Never throws: a failed capture leaves the slot failed
    // without a holder.
    void CaptureCurrent() noexcept;
    void Clear() noexcept;
    // Throws the captured exception, or ExceptionCannotBeCopied when it could not be
    // kept; returns when the slot has not failed.
    void RethrowIfFailed() const;
    bool IsFailed() const { return failed_; }

private:
    bool failed_ = false;
    std::unique_ptr<CaughtException> exception_;
};
