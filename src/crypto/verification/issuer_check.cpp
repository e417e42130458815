/*
 * Decides whether a candidate issued a certificate by asking X509_check_issued, after removing
 * differences that are only between equivalent names. An equivalent subject is first written as
 * the issuer into a duplicate of the certificate; if the authority key identifier then still
 * mismatches, a second copy gets the candidate's issuer name there and is asked about again. The
 * copies no longer match their signatures, which does no harm because X509_check_issued compares
 * names, identifiers and key usage but verifies no signature. They are dropped on return.
 */
#include "crypto/verification/issuer_check.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>

#include "crypto/holders/certificate_fields.h"
#include "crypto/holders/certificate_holders.h"
#include "crypto/names/equivalent_names.h"

namespace {

struct AuthorityKeyIdDeleter {
    void operator()(AUTHORITY_KEYID* id) const noexcept { AUTHORITY_KEYID_free(id); }
};
using AuthorityKeyId = std::unique_ptr<AUTHORITY_KEYID, AuthorityKeyIdDeleter>;

// The result points into the given names and lives only as long as they do. A null list has a
// count of -1, so the loop is skipped and the answer is null.
const X509_NAME* FirstDirectoryName(const GENERAL_NAMES* names) {
    for (int index = 0; index < sk_GENERAL_NAME_num(names); ++index) {
        int type = 0;
        void* value = GENERAL_NAME_get0_value(sk_GENERAL_NAME_value(names, index), &type);
        if (type == GEN_DIRNAME) return static_cast<const X509_NAME*>(value);
    }
    return nullptr;
}

// The identifier's issuer names become the one directory name.
bool ReplaceAuthorityIssuer(AUTHORITY_KEYID* id, const X509_NAME* name) {
    GENERAL_NAMES* names = GENERAL_NAMES_new();
    GENERAL_NAME* directory = GENERAL_NAME_new();
    X509_NAME* copy = X509_NAME_dup(name);
    // The push comes last: if it fails, the list does not own the entry yet, and each object is
    // freed exactly once. After it succeeds, freeing the list frees the entry.
    if (!names || !directory || !copy || !sk_GENERAL_NAME_push(names, directory)) {
        X509_NAME_free(copy);
        GENERAL_NAME_free(directory);
        GENERAL_NAMES_free(names);
        return false;
    }
    GENERAL_NAME_set0_value(directory, GEN_DIRNAME, copy);
    // The old names are released only when the new list is complete, so a failure leaves the
    // identifier unchanged.
    GENERAL_NAMES_free(id->issuer);
    id->issuer = names;
    return true;
}

// A copy of the certificate with its authority key identifier naming the issuer, decoded
// afresh so that the copy's cached extension data comes from the new identifier; empty
// when the copy cannot be made.
AutoX509 WithAuthorityIssuer(X509* certificate, const X509_NAME* issuer) {
    int critical = 0;
    AuthorityKeyId id(static_cast<AUTHORITY_KEYID*>(
        X509_get_ext_d2i(certificate, NID_authority_key_identifier, &critical, nullptr)));
    AutoX509 edited(X509_dup(certificate));
    // A duplicate may keep the encoding of its signed part, so i2d_re_X509_tbs must rebuild it
    // after the extension is replaced; otherwise the DER written below could still hold the old
    // identifier.
    if (!id || !edited || !ReplaceAuthorityIssuer(id.get(), issuer) ||
        X509_add1_ext_i2d(edited.get(), NID_authority_key_identifier, id.get(), critical,
                          X509V3_ADD_REPLACE) != 1 ||
        i2d_re_X509_tbs(edited.get(), nullptr) <= 0) {
        return AutoX509();
    }
    unsigned char* der = nullptr;
    const int length = i2d_X509(edited.get(), &der);
    if (length <= 0) return AutoX509();
    // d2i_X509 advances the pointer it is given, so der itself is kept for the free.
    const unsigned char* reading = der;
    AutoX509 decoded(d2i_X509(nullptr, &reading, length));
    OPENSSL_free(der);
    return decoded;
}

}  // namespace

int CheckIssuedWithEquivalentAuthorityIssuer(X509* certificate, X509* candidate,
                                             int defaultResult) {
    if (!certificate || !candidate) return defaultResult;
    const X509_NAME* named = FirstDirectoryName(X509_get0_authority_issuer(certificate));
    if (!named || CompareCertificateNames(named, X509_get_issuer_name(candidate)) != 0) {
        return defaultResult;
    }
    const AutoX509 edited = WithAuthorityIssuer(certificate, X509_get_issuer_name(candidate));
    if (!edited) {
        // A failed copy only means that the default stands, so its errors must not linger in the
        // thread's queue.
        ERR_clear_error();
        return defaultResult;
    }
    return X509_check_issued(candidate, edited.get());
}

int CheckIssuedUnderEquivalentNames(X509_STORE_CTX* /*context*/, X509* certificate,
                                    X509* candidate) noexcept {
    // OpenSSL calls this from C code, which an exception must not cross; a failure counts as not
    // the issuer.
    try {
        X509_NAME* candidateSubject = X509_get_subject_name(candidate);
        X509_NAME* issuerName = X509_get_issuer_name(certificate);
        AutoX509 renamed;
        // The exact comparison comes first, so a certificate whose names already match is never
        // duplicated.
        if (X509_NAME_cmp(candidateSubject, issuerName) != 0 &&
            CompareCertificateNames(candidateSubject, issuerName) == 0) {
            renamed = DuplicateX509(certificate);
            SetCertificateIssuerName(renamed.get(), candidateSubject);
        }
        X509* checked = renamed ? renamed.get() : certificate;
        int result = X509_check_issued(candidate, checked);
        // This code covers a wrong serial as well as a wrong name. The retry changes only the
        // name, so a wrong serial is still refused.
        if (result == X509_V_ERR_AKID_ISSUER_SERIAL_MISMATCH) {
            result = CheckIssuedWithEquivalentAuthorityIssuer(checked, candidate, result);
        }
        // OpenSSL 3 no longer reports rejected candidates to the verify callback (its
        // issuer-check flag is gone), so a candidate that fails is simply not the issuer.
        return result == X509_V_OK ? 1 : 0;
    } catch (...) {
        ERR_clear_error();
        return 0;
    }
}
