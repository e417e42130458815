#pragma once
// The root of every exception Ferrio throws, and the few classes that the exception
// machinery itself needs. A class without a message answers with its type name
// ("class NoMoreData"); neither what() nor GetMessageText() ever throws.
// Exception objects are values used by one thread at a time.

#include <exception>
#include <string>
#include <string_view>

namespace WindowsPlatform {
// Empty second base of every exception; kept so that handlers may select on it.
struct ExceptionDebuggingInfo {};
}  // namespace WindowsPlatform

// "class " and the namespace-qualified name of the object's dynamic class.
std::string ExceptionTypeName(const std::exception& exception);

class DebuggableException : public std::exception, public WindowsPlatform::ExceptionDebuggingInfo {
public:
    DebuggableException() = default;
    // A copy starts without a type name of its own: it may be a base-class slice.
    DebuggableException(const DebuggableException& other) : std::exception(other) {}
    DebuggableException& operator=(const DebuggableException& other) {
        std::exception::operator=(other);
        typeName_.clear();
        return *this;
    }
    ~DebuggableException() override = default;

    // Narrow text in the system code page; valid until the next call or the object's end.
    const char* what() const noexcept override;
    // UTF-8 text; valid as long as the object lives unchanged.
    virtual std::string_view GetMessageText() const noexcept;

protected:
    // The type name, computed once and kept for the object's life.
    std::string_view TypeNameText() const noexcept;

private:
    mutable std::string typeName_;
};

// A message text in UTF-8, for ExceptionPL and the classes that inherit its
// constructors; the exception copies it as it is.
struct UTF8Message {
    std::string_view text;
};

// A NUL-terminated message text in the system code page (a null pointer is an empty
// text); the exception converts it to well-formed UTF-8.
struct SystemCodePageMessage {
    const char* text = nullptr;
};

// Base of exceptions that carry a composed message text. The constructors name the
// encoding of the text they take, so that no text is converted by accident.
class ExceptionPL : public DebuggableException {
public:
    ExceptionPL() = default;
    explicit ExceptionPL(UTF8Message message);
    explicit ExceptionPL(SystemCodePageMessage message);
    ExceptionPL(const ExceptionPL& other);
    ExceptionPL& operator=(const ExceptionPL& other);

    const char* what() const noexcept override;
    std::string_view GetMessageText() const noexcept override;

private:
    std::string message_;
    mutable std::string whatCache_;
};

// Marker of expected outcomes (cancellation, network and database failures) for which
// the crash-report writer writes nothing.
class NonDumpableException {
public:
    virtual ~NonDumpableException() = default;
};

class NonDumpableDebuggableException : public DebuggableException, public NonDumpableException {};

// Thrown to abandon an operation that the user or an owner asked to stop.
class StopRequest : public DebuggableException, public NonDumpableException {};

// The user dismissed a dialog instead of choosing; callers treat it as a stop.
class UserCancelled : public StopRequest {};

// Stands in for a standard exception that could only be copied as its what() text.
class CopiedStdException : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

// Stands in for an exception that could not be copied at all.
class ExceptionCannotBeCopied : public DebuggableException {};

// Thrown when an internal invariant does not hold.
class RequirementFailure : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};
