/*
 * Ties the signer infos of one PKCS7 together: an attribute in one holds a sibling's algorithms
 * and a hash of that sibling's signed attributes, and the sibling found by certificate name and
 * algorithms is hashed again and compared. The attribute is decoded first, then filtered by its
 * body digest, and the search and the hash come last, so a malformed value throws even where its
 * digest would have been skipped. No signature value is verified here, so the caller has to verify
 * the checked signer info itself.
 */
#include "crypto/signatures/multiple_signatures_check.h"

#include "crypto/digests/digest_registry.h"
#include "crypto/digests/hash_receiver.h"
#include "crypto/errors/openssl_error_family.h"
#include "crypto/extensions/custom_objects.h"
#include "crypto/names/equivalent_names.h"
#include "crypto/signatures/multiple_signatures_value.h"
#include "crypto/signatures/signed_attributes.h"
#include "crypto/signatures/signer_identity.h"

namespace {

int DigestNID(const PKCS7_SIGNER_INFO* signerInfo) {
    return OBJ_obj2nid(signerInfo->digest_alg->algorithm);
}

int SignatureNID(const PKCS7_SIGNER_INFO* signerInfo) {
    return OBJ_obj2nid(signerInfo->digest_enc_alg->algorithm);
}

bool NamesTheSibling(const MultipleSignaturesValue& value, const PKCS7_SIGNER_INFO* sibling) {
    // Two identifiers OpenSSL does not know would both read as NID_undef.
    return value.bodyHashAlgorithm != NID_undef && value.signatureAlgorithm != NID_undef &&
           DigestNID(sibling) == value.bodyHashAlgorithm &&
           SignatureNID(sibling) == value.signatureAlgorithm;
}

PKCS7_SIGNER_INFO* FindSibling(PKCS7* signature, const PKCS7_SIGNER_INFO* signerInfo,
                               const STACK_OF(X509) * certificates,
                               const MultipleSignaturesValue& value) {
    X509* signer = FindSignerCertificate(certificates, signerInfo);
    if (!signer) return nullptr;
    STACK_OF(PKCS7_SIGNER_INFO)* siblings = PKCS7_get_signer_info(signature);
    for (int i = 0; i < sk_PKCS7_SIGNER_INFO_num(siblings); ++i) {
        PKCS7_SIGNER_INFO* sibling = sk_PKCS7_SIGNER_INFO_value(siblings, i);
        X509* siblingSigner = FindSignerCertificate(certificates, sibling);
        // The missing certificate has to be tested first, because the subject name is read through
        // it. A candidate that fails a test is passed over rather than refused, so a later one can
        // still match.
        if (!siblingSigner ||
            CompareCertificateNames(X509_get_subject_name(signer),
                                    X509_get_subject_name(siblingSigner)) != 0 ||
            !NamesTheSibling(value, sibling)) {
            continue;
        }
        return sibling;
    }
    return nullptr;
}

void CheckOne(PKCS7* signature, const PKCS7_SIGNER_INFO* signerInfo,
              const STACK_OF(X509) * certificates, const MultipleSignaturesValue& value) {
    const PKCS7_SIGNER_INFO* sibling = FindSibling(signature, signerInfo, certificates, value);
    const EVP_MD* digest = GetDigestForNID(value.signedAttributesHashAlgorithm);
    if (!sibling || !digest) throw VerifyMultiSignaturesFailed();
    // Two signer infos can name each other, so a hash that covered these attributes as well would
    // depend on itself.
    const std::string der = EncodeSignedAttributesWithoutMultipleSignatures(sibling->auth_attr);
    if (HashBytes(der.data(), der.data() + der.size(), digest).ToHexString() !=
        value.signedAttributesHash) {
        throw VerifyMultiSignaturesFailed();
    }
}

}  // namespace

void CheckMultipleSignatures(PKCS7* signature, PKCS7_SIGNER_INFO* signerInfo,
                             const STACK_OF(X509) * certificates,
                             const std::set<int>& acceptableBodyDigests) {
    const int multipleNID = GetMultipleSignaturesNID();
    STACK_OF(X509_ATTRIBUTE)* attributes = signerInfo->auth_attr;
    // Without signed attributes the stack is null, OpenSSL counts it as -1 and nothing is checked.
    // An attribute that fails ends the loop with its exception.
    for (int i = 0; i < sk_X509_ATTRIBUTE_num(attributes); ++i) {
        X509_ATTRIBUTE* attribute = sk_X509_ATTRIBUTE_value(attributes, i);
        if (OBJ_obj2nid(X509_ATTRIBUTE_get0_object(attribute)) != multipleNID) continue;
        const MultipleSignaturesValue value = ReadMultipleSignaturesAttribute(attribute);
        if (!acceptableBodyDigests.count(value.bodyHashAlgorithm)) continue;
        CheckOne(signature, signerInfo, certificates, value);
    }
}
