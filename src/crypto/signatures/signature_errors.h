#pragma once
// The refusals of signed messages. NoAuthorizedSignature carries the exception that
// rejected the last signer, when there was one; its message is its type name followed by
// " (" + that exception's message + ")". Copies share the held failure, which is never
// changed after construction. NoVerifiedSignature and NotASignedMessage are thrown without
// one. NoAuthorizedDigestAlgorithm names a refused digest; its what() is its type name.

#include <memory>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/threads/caught_exception.h"

class NoAuthorizedSignature : public DebuggableException {
public:
    NoAuthorizedSignature() = default;
    explicit NoAuthorizedSignature(std::unique_ptr<CaughtException> failure);
    NoAuthorizedSignature(const NoAuthorizedSignature& other);
    NoAuthorizedSignature& operator=(const NoAuthorizedSignature& other);

    const char* what() const noexcept override;
    std::string_view GetMessageText() const noexcept override;

    // The exception that rejected the last signer, or null.
    [[nodiscard]] const CaughtException* Failure() const noexcept { return failure_.get(); }

private:
    std::shared_ptr<const CaughtException> failure_;
    mutable std::string messageText_;
};

class NoVerifiedSignature : public NoAuthorizedSignature {};

class NotASignedMessage : public NoVerifiedSignature {};

class NoAuthorizedDigestAlgorithm : public DebuggableException {
public:
    explicit NoAuthorizedDigestAlgorithm(std::string_view algorithm);
    std::string_view GetMessageText() const noexcept override { return messageText_; }

private:
    std::string messageText_;
};

// Lets the exception transport carry these classes as themselves; idempotent.
void MakeSignatureErrorsTransportable();
