#include "crypto/revocation/crl_extension_types.h"

#include <openssl/asn1t.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "crypto/asn1/x509_extension_registration.h"
#include "crypto/extensions/custom_objects.h"
#include "crypto/revocation/crl_body.h"

// [1] IMPLICIT SET OF Certificate; OpenSSL sorts the SET when it writes one.
ASN1_ITEM_TEMPLATE(FerrioCRLSupportingCertificates) = ASN1_EX_TEMPLATE_TYPE(
    ASN1_TFLG_SET_OF | ASN1_TFLG_IMPLICIT, 1, FerrioCRLSupportingCertificates, X509)
    ASN1_ITEM_TEMPLATE_END(FerrioCRLSupportingCertificates)

        namespace {
    void* NewCRLBody() { return X509_CRL_new(); }

    void FreeCRLBody(void* body) { X509_CRL_free(static_cast<X509_CRL*>(body)); }

    void* DecodeCRLBody(void*, const unsigned char** in, long length) {
        if (length < 0) return nullptr;
        AutoX509CRL body = WrapCRLBody(*in, static_cast<std::size_t>(length));
        if (body) *in += length;
        return body.release();
    }

    int EncodeCRLBody(const void* body, unsigned char** out) {
        // Writing the body does not change it; OpenSSL's signature lacks the const.
        return i2d_re_X509_CRL_tbs(static_cast<X509_CRL*>(const_cast<void*>(body)), out);
    }

    // OpenSSL keeps pointers to these records for the rest of the process.
    X509V3_EXT_METHOD supportingCertificatesMethod{};
    X509V3_EXT_METHOD indirectRevocationListMethod{};

    void RegisterOnce() {
        supportingCertificatesMethod.ext_nid = GetCRLSupportingCertificatesNID();
        supportingCertificatesMethod.it = ASN1_ITEM_ref(FerrioCRLSupportingCertificates);
        indirectRevocationListMethod.ext_nid = GetIndirectRevocationListNID();
        indirectRevocationListMethod.ext_new = NewCRLBody;
        indirectRevocationListMethod.ext_free = FreeCRLBody;
        indirectRevocationListMethod.d2i = DecodeCRLBody;
        indirectRevocationListMethod.i2d = EncodeCRLBody;
        (void)RegisterX509ExtensionType(&supportingCertificatesMethod);
        (void)RegisterX509ExtensionType(&indirectRevocationListMethod);
        // The first lookup sorts OpenSSL's table of added types; done here, before other
        // threads can look up at the same time.
        (void)X509V3_EXT_get_nid(indirectRevocationListMethod.ext_nid);
    }

}  // namespace

void RegisterCRLExtensionTypes() {
    // A throwing first attempt leaves the static uninitialised; the next call tries again.
    static const bool registered = [] {
        RegisterOnce();
        return true;
    }();
    static_cast<void>(registered);
}

AutoX509Stack GetCRLSupportingCertificates(X509_CRL* crl) {
    if (!crl) throw GetCRLSupportingCertificatesFailed();
    RegisterCRLExtensionTypes();
    int critical = 0;
    auto* decoded = static_cast<STACK_OF(X509)*>(
        X509_CRL_get_ext_d2i(crl, GetCRLSupportingCertificatesNID(), &critical, nullptr));
    AutoX509Stack certificates(decoded);
    DisposeX509Stack(decoded);
    if (!decoded) ERR_clear_error();
    return certificates;
}

AutoX509CRL GetIndirectRevocationList(X509_CRL* crl, int& index) {
    if (!crl) throw GetCVNIndirectRevocationFailed();
    RegisterCRLExtensionTypes();
    AutoX509CRL body(static_cast<X509_CRL*>(
        X509_CRL_get_ext_d2i(crl, GetIndirectRevocationListNID(), nullptr, &index)));
    if (!body) ERR_clear_error();
    return body;
}
