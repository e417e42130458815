#include "crypto/names/store_object_comparison.h"

#include "crypto/names/equivalent_names.h"
#include "crypto/names/name_comparison.h"

namespace {

// By representatives rather than by CompareCertificateNames: a name sorting between the
// two names of a pair would otherwise order inconsistently, and a binary search of the
// sorted list could miss an issuer that is there.
int CompareSubjects(X509* a, X509* b) noexcept {
    try {
        return CompareNames(EquivalentNameRepresentative(X509_get_subject_name(a)),
                            EquivalentNameRepresentative(X509_get_subject_name(b)));
    } catch (...) {
        // Pairs that cannot be built make no names equivalent; OpenSSL's sort and search
        // must not see an exception.
        return CompareNames(X509_get_subject_name(a), X509_get_subject_name(b));
    }
}

}  // namespace

int CompareStoreObjectsByEquivalentName(const X509_OBJECT* const* a,
                                        const X509_OBJECT* const* b) noexcept {
    const X509_LOOKUP_TYPE typeA = X509_OBJECT_get_type(*a);
    const X509_LOOKUP_TYPE typeB = X509_OBJECT_get_type(*b);
    if (typeA != typeB) return static_cast<int>(typeA) - static_cast<int>(typeB);
    switch (typeA) {
        case X509_LU_X509:
            return CompareSubjects(X509_OBJECT_get0_X509(*a), X509_OBJECT_get0_X509(*b));
        case X509_LU_CRL:
            return X509_CRL_cmp(X509_OBJECT_get0_X509_CRL(*a), X509_OBJECT_get0_X509_CRL(*b));
        default:
            return 0;
    }
}

void OrderStoreByEquivalentName(X509_STORE* store) noexcept {
    sk_X509_OBJECT_set_cmp_func(X509_STORE_get0_objects(store),
                                CompareStoreObjectsByEquivalentName);
}
