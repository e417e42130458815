#pragma once
// Which of two revocation lists of one signer was issued later. Any thread; throws nothing.

#include <openssl/x509.h>

// True when a's last-update time is later than b's. A time that cannot be read never
// counts as later: false when a's cannot be read, otherwise true when b's cannot.
[[nodiscard]] bool IsNewerCRL(X509_CRL* a, X509_CRL* b);
