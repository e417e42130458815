#pragma once
// The ordering of a certificate store's object list under which an issuer is found by
// either subject name of an equivalent pair: objects of different kinds order by kind,
// certificates by their subjects' equivalent-name representatives, so equivalent subjects
// compare 0 (only the subject is read, since lookups pass a stub certificate holding
// nothing else), revocation lists by X509_CRL_cmp. Installed with sk_X509_OBJECT_set_cmp_func;
// throws nothing.

#include <openssl/x509_vfy.h>

[[nodiscard]] int CompareStoreObjectsByEquivalentName(const X509_OBJECT* const* a,
                                                      const X509_OBJECT* const* b) noexcept;

// Puts the comparison on the store's object list; the store keeps it.
void OrderStoreByEquivalentName(X509_STORE* store) noexcept;
