/*
 * Reads, writes, copies and frees X509 certificates through OpenSSL. A null or zero result becomes
 * a named exception, except where the absence of a certificate is a valid answer or the output is
 * only for people. The PEM form is written in one place, which the readable variant also ends
 * with.
 */
#include "crypto/holders/certificate_holders.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/key_holders.h"

void DisposeX509(X509* certificate) { X509_free(certificate); }

AutoX509 ReadCertificateFromDER(const unsigned char* begin, const unsigned char* end) {
    // A reversed range becomes length 0, which d2i_X509 rejects. That call advances only this
    // function's copy of the pointer.
    const long length = begin < end ? static_cast<long>(end - begin) : 0;
    AutoX509 certificate(d2i_X509(nullptr, &begin, length));
    if (!certificate) throw CreateX509Failed();
    return certificate;
}

AutoX509 ReadPEMCertificate(BIO* bio) {
    AutoX509 certificate(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    if (!certificate) throw PEMReadX509Failed();
    return certificate;
}

AutoX509 TryReadPEMCertificate(BIO* bio) {
    // Reasons queued earlier lie below the mark and survive. Both branches below remove the mark,
    // so marks set by callers stay balanced.
    ERR_set_mark();
    AutoX509 certificate(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    // No certificate is an answer here: its reasons must not reach a later exception.
    if (certificate) {
        ERR_clear_last_mark();
    } else {
        ERR_pop_to_mark();
    }
    return certificate;
}

void WritePEMCertificate(BIO* bio, X509* certificate) {
    if (PEM_write_bio_X509(bio, certificate) == 0) throw PEMWriteX509Failed();
}

void WriteCertificateWithText(BIO* bio, X509* certificate) {
    // X509_FLAG_COMPAT prints all sections; the other flag leaves out the key section.
    const unsigned long certificateFlags =
        GetCertificatePublicKey(certificate) ? X509_FLAG_COMPAT : X509_FLAG_NO_PUBKEY;
    // The readable form is a courtesy for people; the PEM form below is what counts.
    (void)X509_print_ex(bio, certificate, 0, certificateFlags);
    WritePEMCertificate(bio, certificate);
}

AutoX509 DuplicateX509(X509* certificate) {
    if (!certificate) return AutoX509();
    AutoX509 copy(X509_dup(certificate));
    if (!copy) throw DuplicateX509_Failed();
    return copy;
}
