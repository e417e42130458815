/*
 * Gives exceptions their texts without letting a failure escape. A stored message comes first, and
 * an empty one falls back to the name of the dynamic class, which is computed on first use and
 * cached.
 */
#include "foundation/base/debuggable_exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "foundation/base/utf_transcoding.h"

std::string ExceptionTypeName(const std::exception& exception) {
    const char* mangled = typeid(exception).name();
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it; if it fails, the
    // mangled name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return std::string("class ") + (status == 0 && demangled ? demangled.get() : mangled);
}

// Both results, the cached string and the literal, end in a NUL, which what() relies on when it
// passes on data().
std::string_view DebuggableException::TypeNameText() const noexcept {
    try {
        if (typeName_.empty()) typeName_ = ExceptionTypeName(*this);
        return typeName_;
    } catch (...) {
        return "class DebuggableException";
    }
}

const char* DebuggableException::what() const noexcept { return TypeNameText().data(); }

std::string_view DebuggableException::GetMessageText() const noexcept { return TypeNameText(); }

ExceptionPL::ExceptionPL(UTF8Message message) : message_(message.text) {}

ExceptionPL::ExceptionPL(SystemCodePageMessage message)
    : message_(UTF8FromSystemCodePage(message.text ? message.text : "").view()) {}

// The what() cache is not copied; the copy fills its own on first use.
ExceptionPL::ExceptionPL(const ExceptionPL& other)
    : DebuggableException(other), message_(other.message_) {}

ExceptionPL& ExceptionPL::operator=(const ExceptionPL& other) {
    DebuggableException::operator=(other);
    message_ = other.message_;
    whatCache_.clear();
    return *this;
}

std::string_view ExceptionPL::GetMessageText() const noexcept {
    if (message_.empty()) return TypeNameText();
    return message_;
}

const char* ExceptionPL::what() const noexcept {
    try {
        // Through the virtual call so that a subclass's own text is used.
        std::string_view text = GetMessageText();
        // The cache is refilled on every call, and a C-string reader stops at a NUL inside the
        // message.
        whatCache_.assign(text.data(), text.size());
        return whatCache_.c_str();
    } catch (...) {
        return TypeNameText().data();
    }
}
