/*
 * Works through the signers of one message in two passes. VerifyAll pairs each signer info with
 * the certificates that match it and VerifySigner checks each pair; Authorize then puts the
 * survivors before a policy. A rejection in either pass is stored in lastFailure_, where a later
 * one replaces it, so one bad signer does not stop the others. RequireAuthorizedSignature reads
 * what both passes left, so the order is add, VerifyAll, Authorize, RequireAuthorizedSignature,
 * with Clear before the next message.
 */
#include "crypto/signatures/signature_checker.h"

#include <array>
#include <set>
#include <string_view>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/revocation/revocation_registry.h"
#include "crypto/signatures/multiple_signatures_check.h"
#include "crypto/signatures/signature_errors.h"
#include "crypto/signatures/signer_identity.h"
#include "data/codecs/hash_algorithm_names.h"
#include "foundation/text/ascii_case.h"

namespace {

// The digests a signer may use; the server-side list of accepted hash algorithms.
bool IsAcceptedSignatureDigest(std::string_view name) {
    // Case does not matter: "SHA256" passes, while "sha512" matches neither entry and is refused.
    constexpr std::array<std::string_view, 2> kAccepted{"sha256", "sha1"};
    for (const std::string_view accepted : kAccepted) {
        if (EqualIgnoringCase(name, accepted)) return true;
    }
    return false;
}

// The d member is a union, so the argument must be signed data, which AddSignature ensures for
// everything it keeps. sk_X509_num gives -1 for a null stack, so null and empty both come back as
// null.
STACK_OF(X509) * CarriedCertificates(PKCS7* signature) {
    STACK_OF(X509)* carried = signature->d.sign->cert;
    return sk_X509_num(carried) > 0 ? carried : nullptr;
}

// The body digests whose sibling signer infos are held to their multiple-signatures
// attributes.
const std::set<int>& SiblingBodyDigests() {
    static const std::set<int> digests = {NID_sha1, NID_sha256};
    return digests;
}

}  // namespace

SignatureChecker::SignatureChecker() { MakeSignatureErrorsTransportable(); }

void SignatureChecker::AddCertificates(const STACK_OF(X509) * certificates) {
    extraCertificates_.AppendAll(certificates);
}

void SignatureChecker::AddSignature(AutoPKCS7 signature) {
    if (!signature || !PKCS7_type_is_signed(signature.get()) || !signature.get()->d.sign ||
        PKCS7_ctrl(signature.get(), PKCS7_OP_GET_DETACHED_SIGNATURE, 0, nullptr) <= 0) {
        return;
    }
    const AutoX509Stack offered(signature.get()->d.sign->cert, extraCertificates_.get());
    // Comes before the push, so a registry failure leaves the signature out of signatures_.
    RevocationRegistryInstance().AddCRLsFromSignedData(signature.get(), offered.get());
    signatures_.push_back(std::move(signature));
}

STACK_OF(X509) * SignatureChecker::CertificatesFor(PKCS7* signature) {
    STACK_OF(X509)* carried = CarriedCertificates(signature);
    if (extraCertificates_.Count() == 0) return carried;
    if (!carried) return extraCertificates_.get();
    // The merged stack stays in a member because signer entries keep the raw pointer after this
    // call; a local holder would free it under them.
    return mergedCertificates_.emplace_back(carried, extraCertificates_.get()).get();
}

void SignatureChecker::VerifyAll(const DigestChain& digests) {
    verifiedSigners_.clear();
    for (const AutoPKCS7& signature : signatures_) {
        STACK_OF(PKCS7_SIGNER_INFO)* signerInfos = PKCS7_get_signer_info(signature.get());
        for (int i = 0; i < sk_PKCS7_SIGNER_INFO_num(signerInfos); ++i) {
            PKCS7_SIGNER_INFO* signerInfo = sk_PKCS7_SIGNER_INFO_value(signerInfos, i);
            STACK_OF(X509)* certificates = CertificatesFor(signature.get());
            // There is no break after a match: each certificate that fits the signer info is
            // tried. A null stack counts as -1, so a signer without certificates leaves neither an
            // entry nor a failure.
            for (int j = 0; j < sk_X509_num(certificates); ++j) {
                X509* certificate = sk_X509_value(certificates, j);
                if (!IsSignerCertificate(certificate, signerInfo)) continue;
                VerifySigner(signature.get(), signerInfo, certificate, certificates, digests);
            }
        }
    }
}

void SignatureChecker::VerifySigner(PKCS7* signature, PKCS7_SIGNER_INFO* signerInfo,
                                    X509* certificate, STACK_OF(X509) * certificates,
                                    const DigestChain& digests) {
    X509_ALGOR* digestAlgorithm = nullptr;
    PKCS7_SIGNER_INFO_get0_algs(signerInfo, nullptr, &digestAlgorithm, nullptr);
    const int nid = digestAlgorithm ? OBJ_obj2nid(digestAlgorithm->algorithm) : NID_undef;
    // A digest the message did not announce is not this signer's to check.
    if (!digests.Digests(nid) || !digests.Chain()) return;
    try {
        const std::string_view name = HashAlgorithmNameFromNID(nid);
        if (!IsAcceptedSignatureDigest(name)) throw NoAuthorizedDigestAlgorithm(name);
        // Reads copies of the digests, so every signer sees the whole content's digest.
        if (PKCS7_signatureVerify(digests.Chain(), signature, signerInfo, certificate) <= 0) {
            throw PKCS7SignatureVerifyFailed();
        }
        // Runs once this signer's own signature has matched; a throw here still keeps the signer
        // out of verifiedSigners_.
        CheckMultipleSignatures(signature, signerInfo, certificates, SiblingBodyDigests());
        verifiedSigners_.push_back({certificate, certificates, signerInfo});
    } catch (...) {
        // Kept instead of rethrown so that the next signer gets its turn. If signer A fails here
        // and B is later authorised, the message is accepted and A's failure is never thrown.
        lastFailure_ = CaptureCurrentException();
    }
}

void SignatureChecker::Authorize(SignatureAcceptancePolicy& policy) {
    // SignatureAcceptancePolicy is a virtual base, from which a static_cast cannot go down.
    // Another kind of policy returns before the clear, so chains authorised earlier stay.
    auto* pkcs7Policy = dynamic_cast<PKCS7SignaturePolicy*>(&policy);
    if (!pkcs7Policy) return;
    authorizedChains_.clear();
    for (const SignerEntry& signer : verifiedSigners_) {
        try {
            authorizedChains_.push_back(pkcs7Policy->EvaluateSigner(signer));
        } catch (...) {
            lastFailure_ = CaptureCurrentException();
        }
    }
}

void SignatureChecker::RequireAuthorizedSignature() {
    if (!verifiedSigners_.empty() && !authorizedChains_.empty()) return;
    // A stored failure outranks the empty list: when the only signer failed verification, the
    // caller gets NoAuthorizedSignature with that reason, not NoVerifiedSignature.
    if (lastFailure_) throw NoAuthorizedSignature(std::move(lastFailure_));
    if (verifiedSigners_.empty()) throw NoVerifiedSignature();
    throw NoAuthorizedSignature();
}

void SignatureChecker::Clear() {
    authorizedChains_.clear();
    // Signer entries point into the merged stacks and the signatures, so they go before their
    // owners.
    verifiedSigners_.clear();
    mergedCertificates_.clear();
    signatures_.clear();
    lastFailure_.reset();
}
