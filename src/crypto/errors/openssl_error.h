#pragma once
// OpenSSLError: the exception of every failed OpenSSL call. It is thrown empty, right
// after the call, while OpenSSL's per-thread error queue still holds the reasons; the
// first what() drains that queue into "reason; reason (class Name)" and caches it. A
// copy (the exception transport makes one on the catching thread) drains first, so the
// text travels with the exception. Each subclass names one failing call and adds
// nothing.

#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

class OpenSSLError : public DebuggableException {
public:
    OpenSSLError() = default;
    OpenSSLError(const OpenSSLError& other);
    OpenSSLError& operator=(const OpenSSLError& other);

    const char* what() const noexcept override;
    std::string_view GetMessageText() const noexcept override;

private:
    mutable std::string whatText_;
    mutable std::string messageText_;
};

// The text for one queued error code: its reason text, or the null-reason form.
std::string OpenSSLReasonText(unsigned long code);

// Registers the family's classes with the exception transport, once per process.
void MakeOpenSSLErrorsTransportable();
