#pragma once
// AutoX509Stack: a stack of certificates holding one reference on each; whatever
// happens to the caller's holders, a pushed certificate lives as long as the stack.
// Move-only; one thread at a time (the reference counts themselves are atomic, so one
// certificate may sit in stacks of several threads). Failures throw the named
// OpenSSLError subclass.

#include <openssl/bio.h>
#include <openssl/x509.h>

#include "crypto/holders/certificate_holders.h"

// Null-safe release of the stack and its references.
void DisposeX509Stack(STACK_OF(X509) * stack);

class AutoX509Stack {
public:
    // An empty stack; CreateX509StackFailed.
    AutoX509Stack();
    // A new stack with the certificates of the given stacks (null ones add nothing).
    explicit AutoX509Stack(const STACK_OF(X509) * other);
    AutoX509Stack(const STACK_OF(X509) * first, const STACK_OF(X509) * second);
    AutoX509Stack(AutoX509Stack&&) = default;
    AutoX509Stack& operator=(AutoX509Stack&&) = default;

    STACK_OF(X509) * get() const noexcept { return stack_.get(); }
    int Count() const;

    // Takes a new reference on the certificate; PushX509Failed, also for null.
    void Push(X509* certificate);
    // Pushes unless an equal certificate (X509_cmp) is already there; true when pushed.
    [[nodiscard]] bool PushIfAbsent(X509* certificate);
    // Pushes every non-null certificate of the stack, in order.
    void AppendAll(const STACK_OF(X509) * other);
    // The certificate at 0 <= index < Count(), with a new reference;
    // InvalidIndexForX509Stack otherwise.
    AutoX509 At(int index) const;

private:
    OpenSSLHolder<STACK_OF(X509), DisposeX509Stack> stack_;
};

// The first certificate of the stack that issued the certificate, borrowed (no new
// reference); FindIssuerCertificateFailed for a null argument or when none did.
X509* FindIssuer(const STACK_OF(X509) * stack, X509* certificate);

// Every PEM certificate from the BIO's position to its end or to the first text that is
// no certificate, in order; PEMReadX509Failed when not even one can be read.
AutoX509Stack ReadCertificateStackFromBIO(BIO* bio);
