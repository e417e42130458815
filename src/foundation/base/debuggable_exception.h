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

// Base of exceptions that carry a composed message text.
class ExceptionPL : public DebuggableException {
public:
    ExceptionPL() = default;
    // The text is taken as UTF-8 and copied as it is.
    explicit ExceptionPL(std::string_view utf8Message);
    // The text is taken in the system code page and converted to UTF-8.
    explicit ExceptionPL(const char* systemCodePageMessage);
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
