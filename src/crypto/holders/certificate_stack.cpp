/*
 * Keeps certificates in an OpenSSL stack whose elements each carry one reference owned by the
 * stack. The copying constructors, PushIfAbsent and the PEM reader all add elements through Push,
 * the one place that takes such a reference, and disposal gives them back. FindIssuer works on a
 * bare stack and only lends its result.
 */
#include "crypto/holders/certificate_stack.h"

#include <openssl/x509v3.h>

#include "crypto/errors/openssl_error_family.h"

void DisposeX509Stack(STACK_OF(X509) * stack) { sk_X509_pop_free(stack, X509_free); }

AutoX509Stack::AutoX509Stack() : stack_(sk_X509_new_null()) {
    if (!stack_) throw CreateX509StackFailed();
}

// The delegated constructor has already made the stack, so AppendAll can push, and a throw from it
// still releases what was added.
AutoX509Stack::AutoX509Stack(const STACK_OF(X509) * other) : AutoX509Stack() { AppendAll(other); }

AutoX509Stack::AutoX509Stack(const STACK_OF(X509) * first, const STACK_OF(X509) * second)
    : AutoX509Stack() {
    AppendAll(first);
    AppendAll(second);
}

int AutoX509Stack::Count() const { return stack_ ? sk_X509_num(stack_.get()) : 0; }

void AutoX509Stack::Push(X509* certificate) {
    // A null element would break every reader of the stack, and has no reference to take.
    if (!certificate) throw PushX509Failed();
    if (sk_X509_push(stack_.get(), certificate) <= 0) throw PushX509Failed();
    // Taken only after the push has succeeded, so a failed push has no reference to give back.
    X509_up_ref(certificate);
}

bool AutoX509Stack::PushIfAbsent(X509* certificate) {
    for (int i = 0; i < Count(); ++i) {
        if (X509_cmp(sk_X509_value(stack_.get(), i), certificate) == 0) return false;
    }
    Push(certificate);
    return true;
}

void AutoX509Stack::AppendAll(const STACK_OF(X509) * other) {
    if (!other) return;
    for (int i = 0; i < sk_X509_num(other); ++i) {
        if (X509* certificate = sk_X509_value(other, i)) Push(certificate);
    }
}

AutoX509 AutoX509Stack::At(int index) const {
    if (index < 0 || index >= Count()) throw InvalidIndexForX509Stack();
    X509* certificate = sk_X509_value(stack_.get(), index);
    X509_up_ref(certificate);
    return AutoX509(certificate);
}

X509* FindIssuer(const STACK_OF(X509) * stack, X509* certificate) {
    if (stack && certificate) {
        for (int i = 0; i < sk_X509_num(stack); ++i) {
            X509* candidate = sk_X509_value(stack, i);
            if (X509_check_issued(candidate, certificate) == X509_V_OK) return candidate;
        }
    }
    throw FindIssuerCertificateFailed();
}

AutoX509Stack ReadCertificateStackFromBIO(BIO* bio) {
    AutoX509Stack stack;
    // The first read must succeed or throw; later ones may come back empty, which ends the loop
    // without an error.
    stack.Push(ReadPEMCertificate(bio).get());
    while (BIO_eof(bio) == 0) {
        const AutoX509 next = TryReadPEMCertificate(bio);
        if (!next) break;
        stack.Push(next.get());
    }
    return stack;
}
