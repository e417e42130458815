#pragma once
// Generated mastheads for tests: a site's signed descriptor as the content servers
// publish it, a multipart/signed message (CR LF line ends) whose signed content carries
// the masthead's header fields and a multipart/related body of parts (by default a text
// part, an "Operator-List" part, an "Encryption-Certificate" part and an image/x-bmp
// part), signed by a chosen certificate with a detached PKCS#7 signature. Options leave
// parts out, change letter case, nest the content in a second signed message, damage
// the signature or leave it out. Pure text builders; failures throw std::runtime_error.

#include <openssl/x509.h>

#include <string>
#include <vector>

#include "testing/site_folder_generator.h"
#include "testing/test_certificates.h"
#include "testing/test_pki.h"

namespace testing_support {

// One part of the multipart/related body; an empty contentId leaves the Content-ID
// header out.
struct MastheadPartText {
    std::string contentType;
    std::string contentId;
    std::string body;
};

[[nodiscard]] MastheadPartText MastheadTextPart(std::string body);
[[nodiscard]] MastheadPartText MastheadOperatorListPart(std::string body);
// The certificate in PEM form.
[[nodiscard]] MastheadPartText MastheadEncryptionCertificatePart(X509* certificate);
// A one-pixel bitmap in base64.
[[nodiscard]] MastheadPartText MastheadImagePart();

// Text "Site description", an operator list of one operator (":seq=1:cn=Admin%20One:
// type=Master:dbname=admin1:actions=Enable:" and CR LF), the certificate, the image.
[[nodiscard]] std::vector<MastheadPartText> StandardMastheadParts(X509* encryptionCertificate);

// How many multipart/signed messages (with signature parts that are not checked) wrap
// the masthead entity before it is signed.
enum class MastheadNesting { Plain = 0, InsideSignedContent = 1, TwiceInsideSignedContent = 2 };
enum class MastheadSignature { Sound, ContentByteChanged, Absent };

struct MastheadRequest {
    // The masthead's own header fields, in order, before its Content-Type.
    HeaderList headers{};
    std::string entityType = "multipart/related";
    std::string relatedType = "Application/x-Mendule-Site-Masthead";
    std::vector<MastheadPartText> parts{};
    // Signs the masthead; the signature carries its certificate and the chain's.
    const TestCertificate* signer = nullptr;
    std::vector<X509*> chain{};
    std::string digest = "sha256";
    MastheadNesting nesting = MastheadNesting::Plain;
    // ContentByteChanged changes the first byte of the first part's body after signing;
    // Absent sends the (nested) masthead entity alone.
    MastheadSignature signature = MastheadSignature::Sound;
};

// The masthead's bytes.
[[nodiscard]] std::string MakeMasthead(const MastheadRequest& request);

// A deployment's own site as the action-site and enterprise rules accept it: a signing
// certificate (serial 0x51) issued by the shared content authority's enterprise registrar,
// whose subject carries "Sitename:{siteName}", "GatherURL:{gatherURL}" (as name
// attributes, the address as a string of the given type: IA5 holds any byte) and the
// organisation.
struct DeploymentMastheadSigner {
    std::string siteName;
    std::string gatherURL;
    std::string organization;
    TestCertificate signer;

    // A masthead with the standard parts whose header fields name this site, signed by
    // the site's certificate with the registrar in the signature.
    [[nodiscard]] MastheadRequest Request() const;
};
[[nodiscard]] DeploymentMastheadSigner MakeDeploymentMastheadSigner(
    std::string siteName, std::string gatherURL, std::string organization,
    NameStringType gatherURLType = NameStringType::UTF8);

}  // namespace testing_support
