/*
 * Turns OpenSSL's error queue into exception text on first demand. what() drains the queue into a
 * cached string, and GetMessageText converts that string to UTF-8 and caches the result. Both copy
 * operations call what() on the source first, so that its text is made before it is copied.
 */
#include "crypto/errors/openssl_error.h"

#include <openssl/err.h>

#include "crypto/errors/openssl_error_family.h"
#include "foundation/base/utf_transcoding.h"
#include "foundation/threads/caught_exception.h"

std::string OpenSSLReasonText(unsigned long code) {
    if (const char* reason = ERR_reason_error_string(code)) return reason;
    return "Error reason string is null, code = " + std::to_string(code) + ".\n";
}

// The comma expression runs other.what() only for its effect: it fills the mutable cache before
// whatText_ is read.
OpenSSLError::OpenSSLError(const OpenSSLError& other)
    : DebuggableException(other),
      whatText_((other.what(), other.whatText_)),
      messageText_(other.messageText_) {}

OpenSSLError& OpenSSLError::operator=(const OpenSSLError& other) {
    other.what();
    DebuggableException::operator=(other);
    whatText_ = other.whatText_;
    messageText_ = other.messageText_;
    return *this;
}

const char* OpenSSLError::what() const noexcept {
    try {
        if (whatText_.empty()) {
            std::string text;
            // ERR_get_error removes the oldest entry, so reasons appear in the order they were
            // queued.
            unsigned long code = ERR_get_error();
            if (code == 0) {
                text = TypeNameText();
            } else {
                text = OpenSSLReasonText(code);
                while ((code = ERR_get_error()) != 0) text += "; " + OpenSSLReasonText(code);
                text += " (";
                text += TypeNameText();
                text += ")";
            }
            whatText_ = std::move(text);
        }
        return whatText_.c_str();
    } catch (...) {
        // Nothing may leave a noexcept function, so a failed allocation falls back to the bare
        // type name.
        return TypeNameText().data();
    }
}

std::string_view OpenSSLError::GetMessageText() const noexcept {
    try {
        if (messageText_.empty()) messageText_ = UTF8FromSystemCodePage(what()).view();
        return messageText_;
    } catch (...) {
        return TypeNameText();
    }
}

namespace {
template <typename... Family>
void RegisterFamily() {
    (MakeExceptionTransportable<Family>(), ...);
}
}  // namespace

void MakeOpenSSLErrorsTransportable() {
    RegisterFamily<OpenSSLError, FERRIO_OPENSSL_ERROR_FAMILY>();
}
