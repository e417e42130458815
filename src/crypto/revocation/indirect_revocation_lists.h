#pragma once
// IndirectRevocationLists: the revocation lists that authorities carry inside their own
// CRLs for certificates of other issuers, as pairs (carrier CRL, list body). The carriers
// are borrowed and must outlive their pairs (Remove them first); the bodies are owned.
// Pairs are kept sorted by the body's issuer name, earlier Adds first among equal issuers.
// No lock of its own: one thread at a time.

#include <openssl/x509.h>

#include <functional>
#include <vector>

#include "crypto/holders/crl_holders.h"

// Whether the authority that signed the carrier may revoke the certificate; an exception
// counts as no.
using RevocationAcceptor = std::function<bool(X509* certificate, X509_CRL* carrier)>;

class IndirectRevocationLists {
public:
    struct Pair {
        X509_CRL* carrier;
        AutoX509CRL body;
    };

    // Adds a pair for every indirect list the carrier holds that decodes, in one step
    // (nothing is added when it throws). Throws GetCVNIndirectRevocationFailed for null and
    // the extension registration's failures.
    void Add(X509_CRL* carrier);
    // True when a list for the certificate's issuer revokes it, or is unusable
    // (revocation_status.h), and the acceptor agrees. Throws nothing.
    [[nodiscard]] bool IsRevoked(X509* certificate, const RevocationAcceptor& acceptor) const;
    void Remove(X509_CRL* carrier);
    void Clear() { pairs_.clear(); }

    const std::vector<Pair>& Pairs() const { return pairs_; }

private:
    std::vector<Pair> pairs_;
};
