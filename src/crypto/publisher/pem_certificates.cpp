/*
 * Checks that the library is started, then wraps the text in a memory BIO that lives for the call
 * and leaves the parsing to the BIO readers.
 */
#include "crypto/publisher/pem_certificates.h"

#include "crypto/holders/bio_holders.h"
#include "crypto/startup/crypto_startup.h"

AutoX509Stack ReadCertificatesFromPEM(const char* begin, const char* end) {
    RequireOpenSSLInitialized();
    const AutoBIO text = NewMemoryBIO(begin, end);
    return ReadCertificateStackFromBIO(text.get());
}

AutoX509 ReadCertificateFromPEM(const char* begin, const char* end) {
    RequireOpenSSLInitialized();
    const AutoBIO text = NewMemoryBIO(begin, end);
    return ReadPEMCertificate(text.get());
}
