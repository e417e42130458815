/*
 * Passes ownership of CRLs between single holders and an owning stack, without taking extra
 * references.
 */
#include "crypto/holders/crl_holders.h"

#include "crypto/errors/openssl_error_family.h"

void DisposeX509_CRLStack(STACK_OF(X509_CRL) * stack) {
    sk_X509_CRL_pop_free(stack, X509_CRL_free);
}

AutoX509CRLStack NewX509CRLStack() {
    AutoX509CRLStack stack(sk_X509_CRL_new_null());
    if (!stack) throw CreateX509_CRLStackFailed();
    return stack;
}

void AddCRLToStack(STACK_OF(X509_CRL) * stack, AutoX509CRL crl) {
    // Until the push succeeds the parameter still owns the CRL, so the throw releases it.
    if (sk_X509_CRL_push(stack, crl.get()) <= 0) throw AddX509_CRLFailed();
    (void)crl.release();  // the stack owns it now
}

AutoX509CRL RemoveCRLFromStack(STACK_OF(X509_CRL) * stack, X509_CRL* crl) {
    // Matches by address, not by content; no match gives null.
    AutoX509CRL removed(sk_X509_CRL_delete_ptr(stack, crl));
    if (!removed) throw RemoveX509_CRLFailed();
    return removed;
}
