#include "crypto/verification/chain_verification.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/names/equivalent_names.h"
#include "crypto/names/store_object_comparison.h"
#include "crypto/verification/issuer_check.h"
#include "crypto/verification/store_context.h"

namespace {

// OpenSSL 3 copies the issuer check from the store when a context is initialised and has
// no setter on the context, so the check is lent to the store for the initialisation only;
// later verifications against the store keep the store's own check.
class LentIssuerCheck {
public:
    LentIssuerCheck(X509_STORE* store, X509_STORE_CTX_check_issued_fn check) noexcept
        : store_(store), previous_(X509_STORE_get_check_issued(store)) {
        X509_STORE_set_check_issued(store, check);
    }
    ~LentIssuerCheck() { X509_STORE_set_check_issued(store_, previous_); }
    LentIssuerCheck(const LentIssuerCheck&) = delete;
    LentIssuerCheck& operator=(const LentIssuerCheck&) = delete;

private:
    X509_STORE* store_;
    X509_STORE_CTX_check_issued_fn previous_;
};

void SetPurpose(X509_STORE_CTX* context, int purpose) {
    // An unknown purpose leaves the context's own; its reasons must not reach a later
    // exception's text.
    if (X509_STORE_CTX_set_purpose(context, purpose) != 1) ERR_clear_error();
}

AutoX509Stack TakeVerifiedChain(X509_STORE_CTX* context) {
    VerifyX509StoreContext(context);
    AutoX509Stack chain(X509_STORE_CTX_get0_chain(context));
    CleanupX509StoreContext(context);
    return chain;
}

void RequireStore(X509_STORE* store) {
    if (!store) throw NoTrustedCertificates();
}

}  // namespace

AutoX509Stack VerifyCertificateChain(X509_STORE* store, X509* certificate,
                                     STACK_OF(X509) * untrusted, int purpose) {
    RequireStore(store);
    // Built here, where a failure can propagate, rather than inside OpenSSL's callbacks.
    InitEquivalentCertificatePairs();
    AutoX509StoreContext context = NewX509StoreContext();
    {
        const LentIssuerCheck lent(store, CheckIssuedUnderEquivalentNames);
        InitX509StoreContext(context.get(), store, certificate, untrusted);
    }
    SetPurpose(context.get(), purpose);
    OrderStoreByEquivalentName(store);
    return TakeVerifiedChain(context.get());
}

AutoX509Stack VerifySignerCertificateChain(X509_STORE* store, X509* certificate,
                                           STACK_OF(X509) * untrusted) {
    RequireStore(store);
    AutoX509StoreContext context = NewX509StoreContext();
    InitX509StoreContext(context.get(), store, certificate, untrusted);
    SetPurpose(context.get(), X509_PURPOSE_SMIME_SIGN);
    return TakeVerifiedChain(context.get());
}
