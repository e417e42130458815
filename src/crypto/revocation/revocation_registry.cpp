/*
 * Holds copies of revocation lists and answers whether a chain or a certificate is revoked by
 * them. A list enters through AddCRLsFromSignedData if a certificate that signed it is found and
 * no list as recent from the same key is held; older ones from that key are dropped first. Entries
 * with a key identifier are kept sorted by it and the rest apart, so a lookup searches one range
 * plus the unkeyed entries. The CRL stack owns the copies, while the entries and the indirect
 * lists borrow them, so the three must change together under the recursive lock.
 */
#include "crypto/revocation/revocation_registry.h"

#include <algorithm>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/crl_duplication.h"
#include "crypto/revocation/crl_dates.h"
#include "crypto/revocation/crl_extension_types.h"
#include "crypto/revocation/crl_issuer.h"
#include "crypto/revocation/revocation_errors.h"
#include "crypto/startup/crypto_startup.h"

namespace {

// Null both without the extension and when the extension has no keyid; either way the list is
// filed as unkeyed.
const ASN1_OCTET_STRING* KeyIdOf(const AUTHORITY_KEYID* authorityKeyId) {
    return authorityKeyId ? authorityKeyId->keyid : nullptr;
}

// Octet-string order: shorter first, then bytewise.
bool KeyIdLess(const ASN1_OCTET_STRING* a, const ASN1_OCTET_STRING* b) {
    return ASN1_OCTET_STRING_cmp(a, b) < 0;
}

}  // namespace

// The CRL extension types are registered before any list can be taken, because Take decodes
// indirect lists through them.
RevocationRegistry::RevocationRegistry() {
    RequireOpenSSLInitialized();
    RegisterCRLExtensionTypes();
    crls_ = NewX509CRLStack();
}

RevocationRegistry::KeyedRange RevocationRegistry::KeyedEntriesFor(const ASN1_OCTET_STRING* keyId) {
    // Without an identifier nothing can be ruled out, so the whole keyed vector is returned and
    // the callers' signature checks decide.
    if (!keyId) return {keyedEntries_.begin(), keyedEntries_.end()};
    // Two binary searches bound the equal entries. With identifiers A, B, B, C and keyId B, lower
    // is position 1 and upper is position 3.
    const auto lower = std::partition_point(
        keyedEntries_.begin(), keyedEntries_.end(), [keyId](const Entry& entry) {
            return KeyIdLess(KeyIdOf(entry.authorityKeyId.get()), keyId);
        });
    const auto upper =
        std::partition_point(lower, keyedEntries_.end(), [keyId](const Entry& entry) {
            return !KeyIdLess(keyId, KeyIdOf(entry.authorityKeyId.get()));
        });
    return {lower, upper};
}

void RevocationRegistry::AddCRLsFromSignedData(PKCS7* signedData,
                                               const STACK_OF(X509) * certificates) {
    if (!signedData || !PKCS7_type_is_signed(signedData) || !signedData->d.sign) {
        throw WrongPKCS7Type();
    }
    STACK_OF(X509_CRL)* crls = signedData->d.sign->crl;
    for (int i = 0; i < sk_X509_CRL_num(crls); ++i) {
        // Locked for one list at a time, so other threads can get in between. If a list throws,
        // those before it stay held.
        std::lock_guard<std::recursive_mutex> guard(lock_);
        AddCRL(sk_X509_CRL_value(crls, i), certificates);
    }
}

// The caller holds the lock. keyId points into authorityKeyId, so that is handed to Take last. A
// list without a known signer is ignored silently.
void RevocationRegistry::AddCRL(X509_CRL* crl, const STACK_OF(X509) * certificates) {
    AutoAuthorityKeyId authorityKeyId = GetCRLAuthorityKeyId(crl);
    const ASN1_OCTET_STRING* keyId = KeyIdOf(authorityKeyId.get());
    const AutoX509 signer = FindCRLSigner(crl, keyId, certificates);
    if (!signer) return;
    EVP_PKEY* signerKey = X509_get0_pubkey(signer.get());
    DropSupersededBy(crl, keyId, signerKey);
    if (HoldsNotOlderThan(crl, keyId, signerKey)) return;
    Take(crl, std::move(authorityKeyId));
}

void RevocationRegistry::DropSupersededBy(X509_CRL* crl, const ASN1_OCTET_STRING* keyId,
                                          EVP_PKEY* signerKey) {
    // The signature is part of the test because a matching key identifier, or none, does not prove
    // that the same key signed both lists.
    const auto kept = [crl, signerKey](const Entry& entry) {
        return !(VerifyCRLSignature(entry.crl, signerKey) && IsNewerCRL(crl, entry.crl));
    };
    // Each CRL is released before its entry is erased, since the entry holds the pointer to it.
    const auto dropAfter = [this](Entries& entries, Entries::iterator first,
                                  Entries::iterator last) {
        for (auto entry = first; entry != last; ++entry) Release(entry->crl);
        entries.erase(first, last);
    };
    const KeyedRange keyed = KeyedEntriesFor(keyId);
    // stable_partition keeps the survivors sorted by identifier and leaves the dropped entries
    // intact at the end, where their pointers can still be read.
    dropAfter(keyedEntries_, std::stable_partition(keyed.begin, keyed.end, kept), keyed.end);
    dropAfter(unkeyedEntries_,
              std::stable_partition(unkeyedEntries_.begin(), unkeyedEntries_.end(), kept),
              unkeyedEntries_.end());
}

bool RevocationRegistry::HoldsNotOlderThan(X509_CRL* crl, const ASN1_OCTET_STRING* keyId,
                                           EVP_PKEY* signerKey) {
    // The opposite date test to DropSupersededBy for the same key: what that call left in these
    // ranges blocks the new list, so a list already held is not taken twice.
    const auto notOlder = [crl, signerKey](const Entry& entry) {
        return VerifyCRLSignature(entry.crl, signerKey) && !IsNewerCRL(crl, entry.crl);
    };
    const KeyedRange keyed = KeyedEntriesFor(keyId);
    return std::any_of(keyed.begin, keyed.end, notOlder) ||
           std::any_of(unkeyedEntries_.begin(), unkeyedEntries_.end(), notOlder);
}

void RevocationRegistry::Take(X509_CRL* crl, AutoAuthorityKeyId authorityKeyId) {
    const ASN1_OCTET_STRING* keyId = KeyIdOf(authorityKeyId.get());
    Entries& entries = keyId ? keyedEntries_ : unkeyedEntries_;
    // Room first, so that once the copy is held nothing but the indirect lists can fail.
    entries.reserve(entries.size() + 1);
    AutoX509CRL copy = DuplicateX509_CRL(crl);
    // Stays valid after the move, because the stack takes over the same object.
    X509_CRL* held = copy.get();
    AddCRLToStack(crls_.get(), std::move(copy));
    // Undoes the stack insertion if the indirect lists fail, so that no list is owned without an
    // entry.
    try {
        indirectLists_.Add(held);
    } catch (...) {
        (void)RemoveCRLFromStack(crls_.get(), held);
        throw;
    }
    if (!keyId) {
        unkeyedEntries_.push_back(Entry{held, AutoAuthorityKeyId()});
        return;
    }
    // Inserts behind entries with an equal identifier, which keeps the order that KeyedEntriesFor
    // searches. For B into A, B, C the position is 2.
    const auto after = std::partition_point(
        keyedEntries_.begin(), keyedEntries_.end(), [keyId](const Entry& entry) {
            return !KeyIdLess(keyId, KeyIdOf(entry.authorityKeyId.get()));
        });
    keyedEntries_.insert(after, Entry{held, std::move(authorityKeyId)});
}

void RevocationRegistry::Release(X509_CRL* crl) {
    // The indirect pairs borrow this CRL as their carrier, so they go before the stack gives it
    // up.
    indirectLists_.Remove(crl);
    (void)RemoveCRLFromStack(crls_.get(), crl);
}

// Expects each certificate to be followed by its issuer. Three certificates make two links, 0 with
// 1 and 1 with 2; the last one is not checked as a subject, and a chain of one or none gives
// false.
bool RevocationRegistry::IsChainRevoked(STACK_OF(X509) * chain) {
    MakeRevocationErrorsTransportable();
    bool unknown = false;
    for (int i = 1; i < sk_X509_num(chain); ++i) {
        const RevocationStatus status =
            LinkStatus(sk_X509_value(chain, i - 1), sk_X509_value(chain, i));
        if (status == RevocationStatus::Revoked) return true;
        // Remembered rather than thrown at once, because a later link may be revoked for certain:
        // Unknown and then Revoked returns true.
        if (status == RevocationStatus::Unknown) unknown = true;
    }
    if (unknown) throw RevocationStatusUnknown();
    return false;
}

RevocationStatus RevocationRegistry::LinkStatus(X509* subject, X509* issuer) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const ASN1_OCTET_STRING* keyId = X509_get0_subject_key_id(issuer);
    // The subject's authority key identifier stands in when the issuer has none. If both are
    // missing, every keyed entry is searched.
    if (!keyId) keyId = X509_get0_authority_key_id(subject);
    EVP_PKEY* issuerKey = X509_get0_pubkey(issuer);
    const X509_NAME* issuerName = X509_get_issuer_name(subject);
    const ASN1_INTEGER* serial = X509_get0_serialNumber(subject);

    RevocationStatus result = RevocationStatus::NotRevoked;
    // True once a list of the issuer revokes the subject.
    const auto revokedBy = [&](const Entry& entry) {
        const RevocationStatus status = GetRevocationStatus(entry.crl, issuerName, serial);
        // The serial lookup comes first, so a signature is verified just for lists that could
        // change the answer. A list that another key signed has no say.
        if (status == RevocationStatus::NotRevoked || !VerifyCRLSignature(entry.crl, issuerKey)) {
            return false;
        }
        // Unknown is kept but does not stop the search, since a later list may still give Revoked.
        result = status;
        return status == RevocationStatus::Revoked;
    };
    const KeyedRange keyed = KeyedEntriesFor(keyId);
    if (std::any_of(keyed.begin, keyed.end, revokedBy) ||
        std::any_of(unkeyedEntries_.begin(), unkeyedEntries_.end(), revokedBy)) {
        return RevocationStatus::Revoked;
    }
    return result;
}

// RevocationStatusUnknown from IsChainRevoked passes through, so returning normally means that no
// link was revoked or unknown.
void RevocationRegistry::CheckChainNotRevoked(STACK_OF(X509) * chain) {
    if (IsChainRevoked(chain)) throw CertificateRevoked();
}

bool RevocationRegistry::IsRevokedByIndirectLists(X509* certificate,
                                                  IndirectRevocationPolicy& policy) {
    // Held while the policy is asked. The mutex is recursive, so the policy may query the registry
    // on this thread, but it must not add lists, which would invalidate the walk over the pairs.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return indirectLists_.IsRevoked(certificate, [&policy](X509* revoked, X509_CRL* carrier) {
        return policy.MayRevoke(revoked, carrier);
    });
}

RevocationRegistry& RevocationRegistryInstance() {
    // Built by the first call, with thread-safe initialisation, so OpenSSL must be initialised by
    // then. If the constructor throws, the next call tries again.
    static RevocationRegistry registry;
    return registry;
}
