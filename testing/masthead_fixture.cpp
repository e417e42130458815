#include "testing/masthead_fixture.h"

#include <openssl/evp.h>
#include <openssl/pkcs7.h>

#include <memory>
#include <stdexcept>

#include "testing/openssl_step.h"
#include "testing/test_bio.h"

namespace testing_support {

namespace {

constexpr std::string_view kMastheadFixture = "masthead fixture";
constexpr std::string_view kPartBoundary = "masthead-part-boundary";
constexpr std::string_view kSignatureBoundary = "----masthead-signature";
constexpr std::string_view kNestedBoundary = "----nested-masthead-signature";

struct PKCS7Deleter {
    void operator()(PKCS7* signature) const noexcept { PKCS7_free(signature); }
};
struct StackDeleter {
    void operator()(STACK_OF(X509) * stack) const noexcept { sk_X509_free(stack); }
};

std::string Entity(const MastheadRequest& request) {
    std::string entity;
    for (const auto& [name, value] : request.headers) entity += name + ": " + value + "\r\n";
    entity += "Content-Type: " + request.entityType + "; type=\"" + request.relatedType +
              "\"; boundary=\"" + std::string(kPartBoundary) + "\"\r\n\r\n";
    for (const MastheadPartText& part : request.parts) {
        entity += "--" + std::string(kPartBoundary) + "\r\n";
        entity += "Content-Type: " + part.contentType + "\r\n";
        if (!part.contentId.empty()) entity += "Content-ID: " + part.contentId + "\r\n";
        if (part.contentType == "image/x-bmp") entity += "Content-Transfer-Encoding: base64\r\n";
        entity += "\r\n" + part.body + "\r\n";
    }
    entity += "--" + std::string(kPartBoundary) + "--\r\n";
    return entity;
}

// The DER signature in base64, 64 characters a line, each line ended by CR LF.
std::string Base64Lines(const std::string& der) {
    std::string encoded(4 * ((der.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(der.data()),
                                       static_cast<int>(der.size()));
    encoded.resize(static_cast<std::size_t>(length));
    std::string lines;
    for (std::size_t at = 0; at < encoded.size(); at += 64) {
        lines += encoded.substr(at, 64) + "\r\n";
    }
    return lines;
}

std::string SignatureOf(const std::string& content, const MastheadRequest& request) {
    if (request.signer == nullptr) throw std::runtime_error("masthead fixture: no signer");
    const EVP_MD* digest = EVP_get_digestbyname(request.digest.c_str());
    if (digest == nullptr) FailOpenSSLStep(kMastheadFixture, "EVP_get_digestbyname");
    std::unique_ptr<STACK_OF(X509), StackDeleter> chain(sk_X509_new_null());
    for (X509* certificate : request.chain) sk_X509_push(chain.get(), certificate);
    const int flags = PKCS7_DETACHED | PKCS7_BINARY | PKCS7_PARTIAL;
    std::unique_ptr<PKCS7, PKCS7Deleter> signature(
        PKCS7_sign(nullptr, nullptr, chain.get(), nullptr, flags));
    if (!signature) FailOpenSSLStep(kMastheadFixture, "PKCS7_sign");
    if (!PKCS7_sign_add_signer(signature.get(), request.signer->certificate.get(),
                               request.signer->key.get(), digest, flags)) {
        FailOpenSSLStep(kMastheadFixture, "PKCS7_sign_add_signer");
    }
    TestBIO data(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
    CheckOpenSSLStep(PKCS7_final(signature.get(), data.get(), flags), kMastheadFixture,
                     "PKCS7_final");
    const int size = i2d_PKCS7(signature.get(), nullptr);
    std::string der(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    unsigned char* out = reinterpret_cast<unsigned char*>(der.data());
    CheckOpenSSLStep(i2d_PKCS7(signature.get(), &out), kMastheadFixture, "i2d_PKCS7");
    return Base64Lines(der);
}

// A multipart/signed message around the content, with the given signature lines.
std::string SignedAround(const std::string& content, std::string_view boundary,
                         std::string_view micalg, const std::string& signatureLines) {
    const std::string line = "--" + std::string(boundary);
    return "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/signed; protocol=\"application/x-pkcs7-signature\"; "
           "micalg=\"" +
           std::string(micalg) + "\"; boundary=\"" + std::string(boundary) +
           "\"\r\n\r\nThis is an S/MIME signed message\r\n\r\n" + line + "\r\n" + content + "\r\n" +
           line +
           "\r\nContent-Type: application/x-pkcs7-signature; name=\"smime.p7s\"\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment; filename=\"smime.p7s\"\r\n\r\n" +
           signatureLines + "\r\n" + line + "--\r\n";
}

}  // namespace

MastheadPartText MastheadTextPart(std::string body) { return {"text/plain", "", std::move(body)}; }

MastheadPartText MastheadOperatorListPart(std::string body) {
    return {"text/plain", "Operator-List", std::move(body)};
}

MastheadPartText MastheadEncryptionCertificatePart(X509* certificate) {
    // Every line of a signed part ends in CR LF, as the signature's canonical form has it.
    std::string body;
    for (const char byte : CertificatePEM(certificate)) {
        if (byte == '\n') body += '\r';
        body += byte;
    }
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
    return {"text/plain", "Encryption-Certificate", body};
}

MastheadPartText MastheadImagePart() {
    return {"image/x-bmp", "", "Qk0eAAAAAAAAABoAAAAMAAAAAQABAAEAGAAAAP8A"};
}

std::vector<MastheadPartText> StandardMastheadParts(X509* encryptionCertificate) {
    return {MastheadTextPart("Site description"),
            MastheadOperatorListPart(
                "version=2\r\n:seq=1:cn=Admin%20One:type=Master:dbname=admin1:actions=Enable:\r\n"),
            MastheadEncryptionCertificatePart(encryptionCertificate), MastheadImagePart()};
}

std::string MakeMasthead(const MastheadRequest& request) {
    std::string content = Entity(request);
    for (int level = 0; level < static_cast<int>(request.nesting); ++level) {
        content = SignedAround(content, std::string(kNestedBoundary) + std::to_string(level),
                               "sha256", "MIIBnotChecked==\r\n");
    }
    if (request.signature == MastheadSignature::Absent) return content;
    const std::string signature = SignatureOf(content, request);
    if (request.signature == MastheadSignature::ContentByteChanged) {
        const std::size_t at =
            content.find("\r\n\r\n", content.find("--" + std::string(kPartBoundary)));
        if (at == std::string::npos)
            throw std::runtime_error("masthead fixture: no part to change");
        char& changed = content[at + 4];
        changed = changed == 'X' ? 'Y' : 'X';
    }
    return SignedAround(content, kSignatureBoundary, request.digest, signature);
}

MastheadRequest DeploymentMastheadSigner::Request() const {
    X509* registrar = SharedContentAuthority().enterpriseRegistrar.certificate.get();
    return {.headers = {{"Organization", organization},
                        {"X-Mendule-Site-Name", siteName},
                        {"X-Mendule-Site-Gather-URL", gatherURL}},
            .parts = StandardMastheadParts(registrar),
            .signer = &signer,
            .chain = {registrar}};
}

DeploymentMastheadSigner MakeDeploymentMastheadSigner(std::string siteName, std::string gatherURL,
                                                      std::string organization,
                                                      NameStringType gatherURLType) {
    NameEntries subject = {{"CN", siteName},
                           {"O", organization},
                           {"name", "Sitename:" + siteName, NameStringType::UTF8},
                           {"name", "GatherURL:" + gatherURL, gatherURLType}};
    TestCertificate signer =
        IssuePKICertificate(SharedContentAuthority().enterpriseRegistrar,
                            {.subject = std::move(subject), .serialNumber = 0x51});
    return {std::move(siteName), std::move(gatherURL), std::move(organization), std::move(signer)};
}

}  // namespace testing_support
