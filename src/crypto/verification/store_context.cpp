/*
 * Wraps the life of an X509_STORE_CTX so that failures become exceptions; a context is made, then
 * initialised, and only then verified.
 */
#include "crypto/verification/store_context.h"

#include "crypto/verification/verify_errors.h"

void DisposeX509StoreContext(X509_STORE_CTX* context) { X509_STORE_CTX_free(context); }

AutoX509StoreContext NewX509StoreContext() {
    AutoX509StoreContext context(X509_STORE_CTX_new());
    if (!context) throw X509_STORE_CTX_init_Failed();
    return context;
}

void InitX509StoreContext(X509_STORE_CTX* context, X509_STORE* store, X509* certificate,
                          STACK_OF(X509) * untrusted) {
    if (X509_STORE_CTX_init(context, store, certificate, untrusted) != 1) {
        throw X509_STORE_CTX_init_Failed();
    }
}

int VerifyX509StoreContext(X509_STORE_CTX* context) {
    const int result = X509_verify_cert(context);
    // Zero means the chain was refused and a negative value that verification could not run; both
    // throw the error stored in the context.
    if (result <= 0) ThrowX509VerifyError(X509_STORE_CTX_get_error(context));
    return result;
}

void CleanupX509StoreContext(X509_STORE_CTX* context) noexcept { X509_STORE_CTX_cleanup(context); }
