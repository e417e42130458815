#include "crypto/signatures/detached_signature_builder.h"

#include <openssl/pkcs7.h>

#include <map>

#include "crypto/digests/digest_registry.h"
#include "crypto/digests/hash_receiver.h"
#include "crypto/errors/openssl_error_family.h"
#include "crypto/extensions/custom_objects.h"
#include "crypto/holders/key_holders.h"
#include "crypto/signatures/multiple_signatures_value.h"
#include "crypto/signatures/signed_attributes.h"
#include "crypto/signatures/signed_hash.h"

namespace {

using AutoSignerInfo = OpenSSLHolder<PKCS7_SIGNER_INFO, PKCS7_SIGNER_INFO_free>;

// One signer info in the making.
struct SignerAttributeSet {
    int digestNID;
    X509* certificate;
    AutoX509AttributeStack attributes;
    // The hash of the attributes (before any multiple-signatures attribute) under each
    // digest of the message, for the siblings that name this signer info.
    std::map<int, OpenSSLHashValue> attributeDigests;
    AutoSignerInfo signerInfo;
    int signatureNID;
};

AutoPKCS7 NewDetachedSignedData() {
    AutoPKCS7 signature(PKCS7_new());
    if (!signature) throw CreatePKCS7Failed();
    if (PKCS7_set_type(signature.get(), NID_pkcs7_signed) != 1) throw PKCS7SetTypeFailed();
    if (PKCS7_content_new(signature.get(), NID_pkcs7_data) != 1) throw PKCS7ContentNewFailed();
    static_cast<void>(PKCS7_ctrl(signature.get(), PKCS7_OP_SET_DETACHED_SIGNATURE, 1, nullptr));
    return signature;
}

OpenSSLHashValue Hash(std::string_view bytes, int nid) {
    return HashBytes(bytes.data(), bytes.data() + bytes.size(), GetDigestForNID(nid));
}

// The signed attributes and their hashes; the signer info comes later.
SignerAttributeSet MakeAttributeSet(int nid, X509* certificate,
                                    const std::map<int, OpenSSLHashValue>& contentDigests,
                                    std::string_view intendedSite) {
    SignerAttributeSet set{nid, certificate, NewX509AttributeStack(), {}, {}, NID_undef};
    STACK_OF(X509_ATTRIBUTE)* attributes = set.attributes.get();
    PushX509Attribute(attributes, MakeDataContentTypeAttribute());
    PushX509Attribute(attributes, MakeSigningTimeNowAttribute());
    const OpenSSLHashValue& digest = contentDigests.at(nid);
    PushX509Attribute(attributes,
                      MakeOctetStringAttribute(NID_pkcs9_messageDigest,
                                               std::string_view(digest.Bytes(), digest.Length())));
    if (!intendedSite.empty()) {
        PushX509Attribute(attributes, MakeOctetStringAttribute(GetIntendedSiteNID(), intendedSite));
    }
    const std::string der = EncodeSignedAttributesWithoutMultipleSignatures(attributes);
    for (const auto& [hashNID, unused] : contentDigests) {
        set.attributeDigests[hashNID] = Hash(der, hashNID);
    }
    return set;
}

// Sets the signer info's version, issuer and serial and its digest and signature
// algorithms, as OpenSSL chooses them for the key.
AutoSignerInfo NewSignerInfo(X509* certificate, EVP_PKEY* key, int nid) {
    AutoSignerInfo signerInfo(PKCS7_SIGNER_INFO_new());
    if (!signerInfo) throw CreatePKCS7_SIGNER_INFOFailed();
    CheckCertificateMatchesKey(certificate, key);
    if (PKCS7_SIGNER_INFO_set(signerInfo.get(), certificate, key, GetDigestForNID(nid)) != 1) {
        throw SetSignerInfoFailed();
    }
    return signerInfo;
}

// Binds the signer info to its siblings of the same certificate. A verifier looks for the
// sibling among the signer infos whose certificate has the checked one's subject name, so
// an attribute for another signer's sibling could never be matched. The sibling's own
// signature algorithm is named, not the key's type: for an EC key the signer info says
// ecdsa-with-SHA256 where the key type is id-ecPublicKey, and a verifier compares the
// signer info's.
void AddMultipleSignaturesAttributes(SignerAttributeSet& signer,
                                     const std::vector<SignerAttributeSet>& all) {
    for (const SignerAttributeSet& sibling : all) {
        if (&sibling == &signer || sibling.certificate != signer.certificate) continue;
        const auto hash = sibling.attributeDigests.find(signer.digestNID);
        if (hash == sibling.attributeDigests.end()) continue;
        PushX509Attribute(
            signer.attributes.get(),
            MakeMultipleSignaturesAttribute({sibling.digestNID, sibling.signatureNID,
                                             signer.digestNID, hash->second.ToHexString()}));
    }
}

void SignAttributes(SignerAttributeSet& signer, EVP_PKEY* key) {
    const std::string der = SortAndEncodeSignedAttributes(signer.attributes.get());
    const std::string signature = MakeSignedHash(der, GetDigestForNID(signer.digestNID), key);
    PKCS7_SIGNER_INFO* signerInfo = signer.signerInfo.get();
    if (ASN1_OCTET_STRING_set(signerInfo->enc_digest,
                              reinterpret_cast<const unsigned char*>(signature.data()),
                              static_cast<int>(signature.size())) != 1) {
        throw ASN1OctetStringSetFailed();
    }
    sk_X509_ATTRIBUTE_pop_free(signerInfo->auth_attr, X509_ATTRIBUTE_free);
    signerInfo->auth_attr = signer.attributes.release();
}

void AddCertificates(PKCS7* signature, const STACK_OF(X509) * certificates) {
    for (int i = 0; i < sk_X509_num(certificates); ++i) {
        if (PKCS7_add_certificate(signature, sk_X509_value(certificates, i)) != 1) {
            throw PKCS7AddCertificateFailed();
        }
    }
}

}  // namespace

SigningCertificateWithoutPublicKey::SigningCertificateWithoutPublicKey()
    : ExceptionPL(UTF8Message{"Could not find public keys in signing certificate."}) {}

AutoPKCS7 BuildDetachedSignature(std::string_view content, const std::vector<SignerSpec>& signers,
                                 EVP_PKEY* key, const STACK_OF(X509) * extraCertificates,
                                 std::string_view intendedSite, SignerCertificates certificates) {
    for (const SignerSpec& signer : signers) {
        if (!GetCertificatePublicKey(signer.certificate)) {
            throw SigningCertificateWithoutPublicKey();
        }
    }
    std::map<int, OpenSSLHashValue> contentDigests;
    for (const SignerSpec& signer : signers) {
        for (const int nid : signer.digestAlgorithms) {
            if (!contentDigests.count(nid)) contentDigests[nid] = Hash(content, nid);
        }
    }
    AutoPKCS7 signature = NewDetachedSignedData();
    std::vector<SignerAttributeSet> sets;
    for (const SignerSpec& signer : signers) {
        for (const int nid : signer.digestAlgorithms) {
            SignerAttributeSet& set = sets.emplace_back(
                MakeAttributeSet(nid, signer.certificate, contentDigests, intendedSite));
            set.signerInfo = NewSignerInfo(signer.certificate, key, nid);
            set.signatureNID = OBJ_obj2nid(set.signerInfo.get()->digest_enc_alg->algorithm);
        }
    }
    for (SignerAttributeSet& set : sets) {
        AddMultipleSignaturesAttributes(set, sets);
        SignAttributes(set, key);
        if (PKCS7_add_signer(signature.get(), set.signerInfo.get()) != 1) {
            throw PKCS7AddSignerFailed();
        }
        static_cast<void>(set.signerInfo.release());
    }
    if (certificates == SignerCertificates::Include) {
        for (const SignerSpec& signer : signers) {
            if (PKCS7_add_certificate(signature.get(), signer.certificate) != 1) {
                throw PKCS7AddCertificateFailed();
            }
        }
        AddCertificates(signature.get(), extraCertificates);
    }
    return signature;
}
