/*
 * Composes the texts of the refusals and registers their types for transport.
 * NoAuthorizedSignature builds its text at the first request and caches it, so copying and
 * assigning leave the cache empty.
 */
#include "crypto/signatures/signature_errors.h"

NoAuthorizedSignature::NoAuthorizedSignature(std::unique_ptr<CaughtException> failure)
    : failure_(std::move(failure)) {}

// The cached text is not copied: a copy may be a slice with another type name.
NoAuthorizedSignature::NoAuthorizedSignature(const NoAuthorizedSignature& other)
    : DebuggableException(other), failure_(other.failure_) {}

NoAuthorizedSignature& NoAuthorizedSignature::operator=(const NoAuthorizedSignature& other) {
    DebuggableException::operator=(other);
    failure_ = other.failure_;
    // The cached text may describe the failure just replaced; emptying it makes the next request
    // compose a new one.
    messageText_.clear();
    return *this;
}

std::string_view NoAuthorizedSignature::GetMessageText() const noexcept {
    if (!messageText_.empty()) return messageText_;
    try {
        std::string text(TypeNameText());
        if (failure_) {
            text += " (";
            text += failure_->GetMessageText();
            text += ")";
        }
        messageText_ = std::move(text);
        return messageText_;
    } catch (...) {
        // Composing allocates and may throw, which a noexcept method must not let out; the bare
        // type name is the fallback.
        return TypeNameText();
    }
}

// The pointer normally leads into the cached text, so it must not be used after this object is
// assigned to or destroyed.
const char* NoAuthorizedSignature::what() const noexcept { return GetMessageText().data(); }

NoAuthorizedDigestAlgorithm::NoAuthorizedDigestAlgorithm(std::string_view algorithm)
    : messageText_("Digest Algorithm \"" + std::string(algorithm) + "\" not allowed or invalid") {}

void MakeSignatureErrorsTransportable() {
    MakeExceptionTransportable<NoAuthorizedSignature>();
    MakeExceptionTransportable<NoVerifiedSignature>();
    MakeExceptionTransportable<NotASignedMessage>();
    MakeExceptionTransportable<NoAuthorizedDigestAlgorithm>();
}
