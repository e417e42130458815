/*
 * Keeps (carrier, body) pairs in one vector ordered by the body's issuer name, so that the lists
 * for a certificate's issuer form one run found by binary search. Add decodes and sorts a
 * carrier's lists apart and then merges them in; IsRevoked walks the run and asks the acceptor
 * about each list that speaks against the certificate.
 */
#include "crypto/revocation/indirect_revocation_lists.h"

#include <algorithm>
#include <iterator>

#include "crypto/revocation/crl_extension_types.h"
#include "crypto/revocation/revocation_status.h"

namespace {

using Pair = IndirectRevocationLists::Pair;

const X509_NAME* IssuerOf(const Pair& pair) { return X509_CRL_get_issuer(pair.body.get()); }

// The lookup in IsRevoked relies on this same X509_NAME_cmp order.
bool IssuerBefore(const Pair& a, const Pair& b) {
    return X509_NAME_cmp(IssuerOf(a), IssuerOf(b)) < 0;
}

}  // namespace

void IndirectRevocationLists::Add(X509_CRL* carrier) {
    std::vector<Pair> added;
    int index = -1;
    // The index carries the position from call to call and comes back as -1 at the end. An empty
    // body with another index is a list that did not decode, and the loop passes over it.
    do {
        AutoX509CRL body = GetIndirectRevocationList(carrier, index);
        if (body) added.push_back(Pair{carrier, std::move(body)});
    } while (index != -1);
    std::sort(added.begin(), added.end(), IssuerBefore);

    pairs_.reserve(pairs_.size() + added.size());
    // An offset, because appending invalidates the old end iterator. With Alpha and Bravo held and
    // a new Alpha added, middle is 2 and the merge gives old Alpha, new Alpha, Bravo.
    const auto middle = static_cast<std::ptrdiff_t>(pairs_.size());
    std::move(added.begin(), added.end(), std::back_inserter(pairs_));
    std::inplace_merge(pairs_.begin(), pairs_.begin() + middle, pairs_.end(), IssuerBefore);
}

bool IndirectRevocationLists::IsRevoked(X509* certificate,
                                        const RevocationAcceptor& acceptor) const {
    const X509_NAME* issuer = X509_get_issuer_name(certificate);
    const ASN1_INTEGER* serial = X509_get0_serialNumber(certificate);
    const auto first = std::partition_point(pairs_.begin(), pairs_.end(), [issuer](const Pair& p) {
        return X509_NAME_cmp(IssuerOf(p), issuer) < 0;
    });
    for (auto pair = first; pair != pairs_.end() && X509_NAME_cmp(IssuerOf(*pair), issuer) == 0;
         ++pair) {
        // Skips lists that do not name the serial before asking, so the acceptor is called just
        // for revoked or unknown results.
        if (GetRevocationStatus(pair->body.get(), issuer, serial) == RevocationStatus::NotRevoked) {
            continue;
        }
        try {
            if (acceptor(certificate, pair->carrier)) return true;
        } catch (...) {
            // An authority that cannot be checked cannot revoke; the next list may.
        }
    }
    return false;
}

void IndirectRevocationLists::Remove(X509_CRL* carrier) {
    // Matches by address, so it takes the pointer given to Add, not an equal copy. Erasing keeps
    // the remaining pairs in order.
    std::erase_if(pairs_, [carrier](const Pair& pair) { return pair.carrier == carrier; });
}
