/*
 * Builds signed CRLs, including ones with hand-encoded extensions, and PKCS#7 structures that
 * carry them. MakeTestCRL fills in the names, times, revoked entries and extensions, signs last
 * and returns a decoded copy. Extensions given as raw DER all pass through MakeExtension, whether
 * they belong to the list or to one entry, while Tagged supplies the outer DER headers for nested
 * values. Since the helpers throw on failure, they release their raw OpenSSL objects before each
 * check that may throw.
 */
#include "testing/test_crls.h"

#include <openssl/x509v3.h>

#include <algorithm>

#include "testing/openssl_step.h"

namespace testing_support {
namespace {

constexpr std::string_view kCRLFixture = "test CRLs";

[[noreturn]] void FailCRLStep(std::string_view operation) {
    FailOpenSSLStep(kCRLFixture, operation);
}

void CheckCRLStep(int result, std::string_view operation) {
    CheckOpenSSLStep(result, kCRLFixture, operation);
}

// The DER of one value with the given tag around the content.
std::string Tagged(int tag, int tagClass, const std::string& content) {
    // The first argument of 1 marks the value as constructed, meaning that its content is itself
    // DER. Three content bytes under context tag 1 need 5 bytes in total: A1 03, then the content.
    const int length = static_cast<int>(content.size());
    std::string der(static_cast<std::size_t>(ASN1_object_size(1, length, tag)), '\0');
    auto* out = reinterpret_cast<unsigned char*>(der.data());
    // This call moves the out pointer past the header it writes, so the copy below starts at the
    // first content byte.
    ASN1_put_object(&out, 1, length, tag, tagClass);
    std::copy(content.begin(), content.end(), reinterpret_cast<char*>(out));
    return der;
}

std::string CertificateBytes(X509* certificate) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate, &der);
    CheckCRLStep(length, "i2d_X509");
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return bytes;
}

// [1] IMPLICIT SET OF Certificate, the encodings in DER order.
std::string SupportingCertificatesDER(const std::vector<X509*>& certificates) {
    std::vector<std::string> encodings;
    for (X509* certificate : certificates) encodings.push_back(CertificateBytes(certificate));
    // DER wants the members of a SET OF in ascending byte order. std::string compares its
    // characters as unsigned bytes, which gives that order, so the order of the caller's list has
    // no effect on the result.
    std::sort(encodings.begin(), encodings.end());
    std::string content;
    for (const std::string& encoding : encodings) content += encoding;
    return Tagged(1, V_ASN1_CONTEXT_SPECIFIC, content);
}

X509_EXTENSION* MakeExtension(const RawExtension& raw) {
    // The 0 admits registered names as well as dotted numbers, so both "CRLReason" and
    // "1.3.6.1.4.1.58463.7" work as identifiers.
    ASN1_OBJECT* object = OBJ_txt2obj(raw.identifier.c_str(), 0);
    if (!object) FailCRLStep("OBJ_txt2obj " + raw.identifier);
    ASN1_OCTET_STRING* value = ASN1_OCTET_STRING_new();
    // The bytes go into the extension's value unparsed, so a test can also supply content that is
    // not valid for its identifier.
    const bool set = value && ASN1_OCTET_STRING_set(
                                  value, reinterpret_cast<const unsigned char*>(raw.der.data()),
                                  static_cast<int>(raw.der.size())) == 1;
    X509_EXTENSION* extension =
        set ? X509_EXTENSION_create_by_OBJ(nullptr, object,
                                           raw.criticality == Criticality::Critical, value)
            : nullptr;
    // The extension holds copies of the identifier and the value, so both are freed here whether
    // or not it was made. The caller owns the returned extension.
    ASN1_OCTET_STRING_free(value);
    ASN1_OBJECT_free(object);
    if (!extension) FailCRLStep("extension " + raw.identifier);
    return extension;
}

void AddCRLExtension(X509_CRL* crl, const RawExtension& raw) {
    X509_EXTENSION* extension = MakeExtension(raw);
    const int added = X509_CRL_add_ext(crl, extension, -1);
    // The CRL stores a copy, so the local extension is released before the result is checked.
    X509_EXTENSION_free(extension);
    CheckCRLStep(added, "X509_CRL_add_ext " + raw.identifier);
}

// The entry belongs to this function until the CRL takes it over at the end, so each failure path
// before that frees it by hand.
void AddRevokedEntry(X509_CRL* crl, const RevokedEntry& entry) {
    X509_REVOKED* revoked = X509_REVOKED_new();
    if (!revoked) FailCRLStep("X509_REVOKED_new");
    ASN1_INTEGER* serial = ASN1_INTEGER_new();
    // Each entry is dated one hour back, whatever times the CRL itself has.
    ASN1_TIME* date = X509_gmtime_adj(nullptr, -3600);
    const bool filled = serial && date && ASN1_INTEGER_set(serial, entry.serialNumber) == 1 &&
                        X509_REVOKED_set_serialNumber(revoked, serial) == 1 &&
                        X509_REVOKED_set_revocationDate(revoked, date) == 1;
    // The setters copy the serial number and the date, and freeing null is harmless, so one
    // cleanup serves success and each kind of failure.
    ASN1_INTEGER_free(serial);
    ASN1_TIME_free(date);
    if (!filled) {
        X509_REVOKED_free(revoked);
        FailCRLStep("revoked entry");
    }
    for (const RawExtension& raw : entry.extensions) {
        X509_EXTENSION* extension = MakeExtension(raw);
        const int added = X509_REVOKED_add_ext(revoked, extension, -1);
        X509_EXTENSION_free(extension);
        if (added != 1) {
            X509_REVOKED_free(revoked);
            FailCRLStep("X509_REVOKED_add_ext " + raw.identifier);
        }
    }
    // On success the CRL owns the entry, which must then not be freed here; on failure it is still
    // ours.
    if (X509_CRL_add0_revoked(crl, revoked) != 1) {
        X509_REVOKED_free(revoked);
        FailCRLStep("X509_CRL_add0_revoked");
    }
}

void SetLastUpdate(X509_CRL* crl, const CRLRequest& request) {
    ASN1_TIME* time = nullptr;
    if (request.lastUpdateText.empty()) {
        time = X509_gmtime_adj(nullptr, request.lastUpdate.count());
    } else {
        // The text becomes the content of a GeneralizedTime without a check of its form, which
        // lets a test set times that the offset cannot express. When a text is given, the offset
        // in lastUpdate is ignored.
        time = ASN1_STRING_type_new(V_ASN1_GENERALIZEDTIME);
        if (time && ASN1_STRING_set(time, request.lastUpdateText.data(),
                                    static_cast<int>(request.lastUpdateText.size())) != 1) {
            ASN1_TIME_free(time);
            time = nullptr;
        }
    }
    // The CRL keeps its own copy of the time. A time that could not be made counts as a failed
    // step through the 0.
    const int set = time ? X509_CRL_set1_lastUpdate(crl, time) : 0;
    ASN1_TIME_free(time);
    CheckCRLStep(set, "last update");
}

void SetNextUpdate(X509_CRL* crl, std::chrono::seconds offset) {
    // The offset counts from now, so a negative one gives a CRL that is already out of date.
    ASN1_TIME* time = X509_gmtime_adj(nullptr, offset.count());
    const int set = time ? X509_CRL_set1_nextUpdate(crl, time) : 0;
    ASN1_TIME_free(time);
    CheckCRLStep(set, "next update");
}

void AddAuthorityKeyIdentifier(X509_CRL* crl, X509* issuer) {
    X509V3_CTX context;
    // Only the issuer and the CRL are given, as there is no subject certificate. "keyid:always"
    // copies the issuer's subject key identifier and fails when the issuer has none.
    X509V3_set_ctx(&context, issuer, nullptr, nullptr, crl, 0);
    X509_EXTENSION* extension =
        X509V3_EXT_conf_nid(nullptr, &context, NID_authority_key_identifier, "keyid:always");
    if (!extension) FailCRLStep("authority key identifier");
    const int added = X509_CRL_add_ext(crl, extension, -1);
    X509_EXTENSION_free(extension);
    CheckCRLStep(added, "authority key identifier");
}

}  // namespace

TestCRL MakeTestCRL(const TestCertificate& issuer, const CRLRequest& request) {
    TestCRL crl(X509_CRL_new());
    if (!crl) FailCRLStep("X509_CRL_new");
    X509_CRL* made = crl.get();
    CheckCRLStep(X509_CRL_set_version(made, X509_CRL_VERSION_2), "X509_CRL_set_version");
    CheckCRLStep(X509_CRL_set_issuer_name(made, X509_get_subject_name(issuer.certificate.get())),
                 "X509_CRL_set_issuer_name");
    SetLastUpdate(made, request);
    SetNextUpdate(made, request.nextUpdate);
    for (const RevokedEntry& entry : request.revoked) AddRevokedEntry(made, entry);

    if (request.keyIdentifier == CRLKeyIdentifier::IssuerKey) {
        AddAuthorityKeyIdentifier(made, issuer.certificate.get());
    }
    if (!request.supportingCertificates.empty()) {
        AddCRLExtension(made, {"1.3.6.1.4.1.58463.7",
                               SupportingCertificatesDER(request.supportingCertificates)});
    }
    // Each body gets an extension of its own, so two bodies give two extensions with the same
    // identifier.
    for (const std::string& body : request.indirectLists) {
        AddCRLExtension(made, {"1.3.6.1.4.1.58463.4", body});
    }
    // These are appended without comparison with the ones above, so a request can also produce a
    // repeated extension.
    for (const RawExtension& raw : request.extensions) AddCRLExtension(made, raw);

    // Everything above is covered by the signature, so nothing may be added to the CRL after this.
    CheckCRLStep(X509_CRL_sign(made, issuer.key.get(), EVP_sha256()), "X509_CRL_sign");
    // A copy decoded from DER, as a CRL that arrives in a message is.
    TestCRL decoded(X509_CRL_dup(made));
    if (!decoded) FailCRLStep("X509_CRL_dup");
    return decoded;
}

std::string CRLBodyDER(X509_CRL* crl) {
    unsigned char* der = nullptr;
    // Encodes only the part of the CRL that gets signed, without the outer signature algorithm and
    // signature. The "re" form encodes it afresh from the current fields instead of reusing a
    // cached encoding.
    const int length = i2d_re_X509_CRL_tbs(crl, &der);
    CheckCRLStep(length, "i2d_re_X509_CRL_tbs");
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return bytes;
}

// Reason 1 gives the bytes 0A 01 01. Only one byte of the number is kept, and DER reads it as
// signed, so the reason must lie between 0 and 127 to come out unchanged.
RawExtension ReasonCodeExtension(long reason, Criticality criticality) {
    // ENUMERATED with one content byte.
    return {"CRLReason", std::string{'\x0A', '\x01', static_cast<char>(reason)}, criticality};
}

// The name is wrapped twice: a Name of 20 bytes becomes 22 with the header A4 14, then 24 with the
// outer header 30 16. The extension is always marked critical.
RawExtension CertificateIssuerExtension(X509_NAME* issuer) {
    unsigned char* der = nullptr;
    const int length = i2d_X509_NAME(issuer, &der);
    CheckCRLStep(length, "i2d_X509_NAME");
    const std::string name(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    // GeneralNames { [4] directoryName }: the explicit tag of the Name CHOICE.
    const std::string names =
        Tagged(V_ASN1_SEQUENCE, V_ASN1_UNIVERSAL, Tagged(4, V_ASN1_CONTEXT_SPECIFIC, name));
    return {"certificateIssuer", names, Criticality::Critical};
}

TestPKCS7 MakeSignedDataCarrying(const std::vector<X509_CRL*>& crls,
                                 const std::vector<X509*>& certificates) {
    TestPKCS7 signedData(PKCS7_new());
    if (!signedData) FailCRLStep("PKCS7_new");
    // The type has to be set first, because it creates the signed-data part into which the
    // content, the CRLs and the certificates go. No signer is added, so the structure serves only
    // as a container.
    CheckCRLStep(PKCS7_set_type(signedData.get(), NID_pkcs7_signed), "PKCS7_set_type");
    CheckCRLStep(PKCS7_content_new(signedData.get(), NID_pkcs7_data), "PKCS7_content_new");
    // Adding a CRL or a certificate takes a further reference, so the caller's pointers stay its
    // own to release.
    for (X509_CRL* crl : crls) CheckCRLStep(PKCS7_add_crl(signedData.get(), crl), "PKCS7_add_crl");
    for (X509* certificate : certificates) {
        CheckCRLStep(PKCS7_add_certificate(signedData.get(), certificate), "PKCS7_add_certificate");
    }
    return signedData;
}

}  // namespace testing_support
