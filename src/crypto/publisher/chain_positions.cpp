#include "crypto/publisher/chain_positions.h"

namespace {

// The certificate `fromEnd` places before the end (1 is the last one).
X509* CertificateFromEnd(const STACK_OF(X509) * chain, int fromEnd) {
    const int index = sk_X509_num(chain) - fromEnd;
    return index >= 0 ? sk_X509_value(chain, index) : nullptr;
}

}  // namespace

X509* GetLastCertificate(const STACK_OF(X509) * chain) { return CertificateFromEnd(chain, 1); }

X509* GetSecondToLastCertificate(const STACK_OF(X509) * chain) {
    return CertificateFromEnd(chain, 2);
}

X509* GetThirdToLastCertificate(const STACK_OF(X509) * chain) {
    return CertificateFromEnd(chain, 3);
}
