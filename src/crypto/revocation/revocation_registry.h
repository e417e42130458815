#pragma once
// RevocationRegistry: the revocation lists that arrived inside signed documents, only the
// newest per signer, and the checks of certificate chains and single certificates against
// them. Nothing is fetched and nothing is kept between runs. The process uses one
// instance (RevocationRegistryInstance), made on first use and destroyed at exit.
// Any thread: each operation holds the registry's lock, which is re-entrant because an
// indirect check verifies a carrier's authority with a chain check on the same thread.

#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <mutex>
#include <vector>

#include "crypto/holders/crl_holders.h"
#include "crypto/holders/x509v3_holders.h"
#include "crypto/revocation/indirect_revocation_lists.h"
#include "crypto/revocation/revocation_status.h"

// Whether the authority that signed a carrier CRL may revoke a certificate of another
// issuer; it may throw, which counts as no.
class IndirectRevocationPolicy {
public:
    virtual ~IndirectRevocationPolicy() = default;
    [[nodiscard]] virtual bool MayRevoke(X509* certificate, X509_CRL* carrier) = 0;
};

class RevocationRegistry {
public:
    // Throws OpenSSLNotInitialized, CreateX509_CRLStackFailed and the failures of the CRL
    // extension registration.
    RevocationRegistry();
    RevocationRegistry(const RevocationRegistry&) = delete;
    RevocationRegistry& operator=(const RevocationRegistry&) = delete;

    // Takes in a copy of each CRL of the signed data whose signer is among the CRL's
    // supporting certificates or the given ones; a CRL without one, or older than or as old
    // as the held list of its signer, is ignored, and a newer one replaces that list.
    // Throws WrongPKCS7Type unless the object is signed data, DuplicateX509_Failed,
    // DuplicateX509_CRL_Failed, AddX509_CRLFailed; the lists taken in before stay.
    void AddCRLsFromSignedData(PKCS7* signedData, const STACK_OF(X509) * certificates);

    // The chain runs from the leaf to the root. True when a list signed by the key of a
    // link's issuer revokes the link's subject (the root is never a subject). When none
    // does but such a list is unusable, throws RevocationStatusUnknown.
    [[nodiscard]] bool IsChainRevoked(STACK_OF(X509) * chain);
    // CertificateRevoked when IsChainRevoked; RevocationStatusUnknown passes through.
    void CheckChainNotRevoked(STACK_OF(X509) * chain);

    // True when an indirect list for the certificate's issuer revokes it (or is unusable)
    // and the policy lets its carrier's authority revoke it. Throws nothing.
    [[nodiscard]] bool IsRevokedByIndirectLists(X509* certificate,
                                                IndirectRevocationPolicy& policy);

private:
    struct Entry {
        X509_CRL* crl;                      // owned by crls_
        AutoAuthorityKeyId authorityKeyId;  // empty in unkeyedEntries_
    };
    using Entries = std::vector<Entry>;
    struct KeyedRange {
        Entries::iterator begin;
        Entries::iterator end;
    };

    // The keyed entries with this key id, or all of them when there is none.
    KeyedRange KeyedEntriesFor(const ASN1_OCTET_STRING* keyId);
    void AddCRL(X509_CRL* crl, const STACK_OF(X509) * certificates);
    void DropSupersededBy(X509_CRL* crl, const ASN1_OCTET_STRING* keyId, EVP_PKEY* signerKey);
    [[nodiscard]] bool HoldsNotOlderThan(X509_CRL* crl, const ASN1_OCTET_STRING* keyId,
                                         EVP_PKEY* signerKey);
    void Take(X509_CRL* crl, AutoAuthorityKeyId authorityKeyId);
    void Release(X509_CRL* crl);
    [[nodiscard]] RevocationStatus LinkStatus(X509* subject, X509* issuer);

    std::recursive_mutex lock_;
    AutoX509CRLStack crls_;
    Entries keyedEntries_;  // sorted by key identifier, earlier arrivals first
    Entries unkeyedEntries_;
    IndirectRevocationLists indirectLists_;
};

// Throws what the constructor throws; a later call tries again.
RevocationRegistry& RevocationRegistryInstance();
