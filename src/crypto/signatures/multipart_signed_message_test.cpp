/*
 * Signs sample content with certificates from a shared test PKI and examines the result from three
 * sides: the structure as OpenSSL's S/MIME reader sees it, the verdict of this program's own
 * SignatureChecker, and the verdict of the OpenSSL command. Sign is the common way in, and a
 * Signing value describes the signers, key, intended site and certificate choice of one message.
 * Most tests run a table of such values. The fixture initializes the crypto library before each
 * test body, because signing throws without it.
 */
#include "crypto/signatures/multipart_signed_message.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/pkcs7.h>

#include <algorithm>
#include <regex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/extensions/custom_objects.h"
#include "crypto/holders/bio_holders.h"
#include "crypto/signatures/accepting_policy_test_support.h"
#include "crypto/signatures/multiple_signatures_value.h"
#include "crypto/signatures/signature_checker.h"
#include "crypto/signatures/signed_message_maker.h"
#include "crypto/startup/crypto_startup.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "testing/chunked_feed.h"
#include "testing/mime_recorders.h"
#include "testing/signed_message_fixture.h"

namespace {

using testing_support::SharedSigningTestPKI;
using testing_support::TestCertificate;

// The content carries its own MIME header, as it becomes the first part of the multipart message
// unchanged. Its breaks are already CR LF, so it can be compared directly with what is read back.
constexpr std::string_view kContent =
    "Content-Type: text/plain\r\n\r\nFirst line of the signed text\r\nsecond line\r\n";
const std::set<int> kBothDigests = {NID_sha1, NID_sha256};

using signatures_testing::AcceptingPolicy;

// How one test message is signed; the RSA signer with both digests unless a row says.
struct Signing {
    // An aggregate, so a row can give the signers alone and keep the other defaults. The one key
    // signs for all the signers: a row with an EC certificate must name the EC key as well, or
    // signing throws.
    std::vector<SignerSpec> signers;
    const TestCertificate* key = &SharedSigningTestPKI().signer;
    std::string intendedSite = "actionsite";
    SignerCertificates certificates = SignerCertificates::Include;
};

// The certificate pointer is borrowed from the test PKI, which must outlive the spec.
SignerSpec Spec(const TestCertificate& signer, std::set<int> digests) {
    return {signer.certificate.get(), std::move(digests)};
}

// Adds the authority's certificate as the extra one in each call. With Include a message thus
// holds one certificate more than it has signers, and with Omit it holds none.
std::string Sign(std::string_view content, const Signing& signing) {
    STACK_OF(X509)* extra = sk_X509_new_null();
    sk_X509_push(extra, SharedSigningTestPKI().authority.certificate.get());
    try {
        const NamedText message = MakeMultipartSignedMessage(
            NamedText(IANANamedTextEncoding("windows-1252"), content), signing.signers,
            signing.key->key.get(), extra, signing.intendedSite, signing.certificates);
        // Frees the stack but not the certificate in it, which still belongs to the shared PKI.
        sk_X509_free(extra);
        EXPECT_EQ(message.Encoding().Name(), "windows-1252");
        return std::string(message.view());
    } catch (...) {
        // The stack is freed on this path too, and the exception passes on unchanged so that the
        // failure test can look at its exact type.
        sk_X509_free(extra);
        throw;
    }
}

// The signature and the signed content as OpenSSL's own S/MIME reader finds them.
struct ReadBack {
    AutoPKCS7 signature;
    std::string content;
};

ReadBack ReadWithOpenSSL(const std::string& message) {
    AutoBIO in = NewMemoryBIO(message.data(), message.data() + message.size());
    BIO* content = nullptr;
    ReadBack read{AutoPKCS7(SMIME_read_PKCS7(in.get(), &content)), {}};
    // Takes ownership before the check below, so the content BIO is freed even when the function
    // throws.
    const AutoBIO owned(content);
    if (!read.signature || !content) throw std::runtime_error("SMIME_read_PKCS7");
    char buffer[4096];
    // BIO_read returns zero or less at the end, which stops the loop; longer content is gathered
    // 4096 bytes at a time.
    for (int got = 0; (got = BIO_read(content, buffer, sizeof buffer)) > 0;) {
        read.content.append(buffer, static_cast<std::size_t>(got));
    }
    return read;
}

// The returned pointers are borrowed from the signer info and are valid only while its signature
// lives. A signer info without signed attributes gives an empty result, because OpenSSL counts a
// null stack as -1.
std::vector<X509_ATTRIBUTE*> MultipleSignaturesAttributes(PKCS7_SIGNER_INFO* signerInfo) {
    std::vector<X509_ATTRIBUTE*> found;
    for (int i = 0; i < sk_X509_ATTRIBUTE_num(signerInfo->auth_attr); ++i) {
        X509_ATTRIBUTE* attribute = sk_X509_ATTRIBUTE_value(signerInfo->auth_attr, i);
        if (OBJ_obj2nid(X509_ATTRIBUTE_get0_object(attribute)) == GetMultipleSignaturesNID()) {
            found.push_back(attribute);
        }
    }
    return found;
}

int DigestNID(PKCS7_SIGNER_INFO* signerInfo) {
    return OBJ_obj2nid(signerInfo->digest_alg->algorithm);
}

class MultipartSignedMessageTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeCrypto(CryptoMode::Normal); }

    // Pushes the message through our checker; the refusal's what(), or "" when a signer
    // was authorised.
    std::string Check(std::string_view message, std::size_t chunkSize,
                      STACK_OF(X509) * extraCertificates = nullptr) {
        // The checker and the whole parsing chain are made anew in each call, so no digest or
        // signer is carried over from an earlier message. They are built from the back, as each
        // stage is given the one it feeds.
        SignatureChecker checker;
        // Certificates handed over from outside the message, for signatures that were made with
        // Omit.
        checker.AddCertificates(extraCertificates);
        AcceptingPolicy policy;
        policy.AddTrustedCertificate(SharedSigningTestPKI().root.certificate.get());
        SignedMessageMaker maker;
        maker.Initialize(content_, checker);
        MessageMaker messages(maker);
        LineMaker lines(messages);
        try {
            testing_support::FeedInChunks(lines, message, chunkSize);
            // Authorization comes after the last chunk, when the content has been digested and the
            // signature part has been read.
            checker.Authorize(policy);
            checker.RequireAuthorizedSignature();
            // Reached only when nothing was refused. After a refusal the member keeps its earlier
            // value, so the count means something only together with an empty result.
            verifiedSigners_ = checker.VerifiedSigners().size();
            return "";
        } catch (const DebuggableException& refusal) {
            return refusal.what();
        }
    }

    testing_support::LineBytes content_;
    std::size_t verifiedSigners_ = 0;
};

TEST_F(MultipartSignedMessageTest, SignerInfosAreBoundToTheirSiblingsOfOneCertificate) {
    const auto& pki = SharedSigningTestPKI();
    // One signer info as it must come out; the DER encoding of the signature sorts them.
    struct SignerInfoShape {
        long serial;
        int digest;
        std::vector<int> siblingDigests;  // named by its multiple-signatures attributes
    };
    struct Case {
        const char* name;
        Signing signing;
        std::string micalg;
        std::vector<SignerInfoShape> signerInfos;
        // The signers' certificates plus the authority's: 2 for one signer, 3 for two, 0 with
        // Omit.
        int certificates;
    };
    // Serial numbers in the test PKI, by which a signer info is traced back to its certificate.
    // Both certificates hold the same key, so the key could not tell them apart.
    const long signer = 3;
    const long sameKeySigner = 4;
    // Signer infos are listed in encoded order, not in signer order. In the row with two
    // certificates, the second certificate's only signer info has no sibling and so no
    // multiple-signatures attribute; being shorter, it has the smaller DER length and comes first.
    // Within one certificate the smaller digest makes the shorter encoding, so SHA-1 precedes
    // SHA-256 and SHA-256 precedes SHA-384.
    const std::vector<Case> cases = {
        {"SHA-1 and SHA-256",
         {{Spec(pki.signer, kBothDigests)}},
         "SHA1,SHA256",
         {{signer, NID_sha1, {NID_sha256}}, {signer, NID_sha256, {NID_sha1}}},
         2},
        {"SHA-256 only",
         {{Spec(pki.signer, {NID_sha256})}},
         "SHA256",
         {{signer, NID_sha256, {}}},
         2},
        {"SHA-1 only", {{Spec(pki.signer, {NID_sha1})}}, "SHA1", {{signer, NID_sha1, {}}}, 2},
        {"two certificates of one key",
         {{Spec(pki.signer, kBothDigests), Spec(pki.sameKeySigner, {NID_sha256})}},
         "SHA1,SHA256",
         {{sameKeySigner, NID_sha256, {}},
          {signer, NID_sha1, {NID_sha256}},
          {signer, NID_sha256, {NID_sha1}}},
         3},
        {"SHA-384 is signed but not named",
         {{Spec(pki.signer, {NID_sha256, NID_sha384})}},
         "SHA256",
         {{signer, NID_sha256, {NID_sha384}}, {signer, NID_sha384, {NID_sha256}}},
         2},
        {"without certificates",
         {{Spec(pki.signer, kBothDigests)}, &pki.signer, "", SignerCertificates::Omit},
         "SHA1,SHA256",
         {{signer, NID_sha1, {NID_sha256}}, {signer, NID_sha256, {NID_sha1}}},
         0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string message = Sign(kContent, row.signing);
        // Matching from the opening quote to the boundary parameter makes the comparison exact: an
        // additional digest name in the list would fail it.
        EXPECT_NE(message.find("; micalg=\"" + row.micalg + "\"; boundary="), std::string::npos);
        const ReadBack read = ReadWithOpenSSL(message);
        EXPECT_EQ(read.content, kContent);
        // No certificates at all leaves the stack out of the signature.
        EXPECT_EQ(std::max(0, sk_X509_num(read.signature.get()->d.sign->cert)), row.certificates);
        STACK_OF(PKCS7_SIGNER_INFO)* infos = PKCS7_get_signer_info(read.signature.get());
        // Must stop the test on a mismatch, since the loop below uses the same index for the
        // expected shapes.
        ASSERT_EQ(sk_PKCS7_SIGNER_INFO_num(infos), static_cast<int>(row.signerInfos.size()));
        for (int i = 0; i < sk_PKCS7_SIGNER_INFO_num(infos); ++i) {
            SCOPED_TRACE(i);
            PKCS7_SIGNER_INFO* info = sk_PKCS7_SIGNER_INFO_value(infos, i);
            const SignerInfoShape& shape = row.signerInfos[static_cast<std::size_t>(i)];
            EXPECT_EQ(ASN1_INTEGER_get(info->issuer_and_serial->serial), shape.serial);
            EXPECT_EQ(DigestNID(info), shape.digest);
            const ASN1_TYPE* site = PKCS7_get_signed_attribute(info, GetIntendedSiteNID());
            // An empty site must leave the attribute out altogether, not add one with an empty
            // value.
            if (row.signing.intendedSite.empty()) {
                EXPECT_EQ(site, nullptr);
            } else {
                ASSERT_NE(site, nullptr);
                // The value is a union, so its type has to be confirmed before octet_string is
                // read.
                ASSERT_EQ(site->type, V_ASN1_OCTET_STRING);
                EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(
                                               ASN1_STRING_get0_data(site->value.octet_string)),
                                           static_cast<std::size_t>(
                                               ASN1_STRING_length(site->value.octet_string))),
                          row.signing.intendedSite);
            }
            // Gathers the digests of the siblings this signer info names. A SHA-1 signer info of a
            // certificate signed with both digests must give just SHA-256, and a signer info
            // without siblings must give an empty list.
            std::vector<int> named;
            for (X509_ATTRIBUTE* attribute : MultipleSignaturesAttributes(info)) {
                const MultipleSignaturesValue value = ReadMultipleSignaturesAttribute(attribute);
                named.push_back(value.bodyHashAlgorithm);
                // The sibling's signature algorithm; the rows here all sign with RSA keys, so it
                // is the same throughout.
                EXPECT_EQ(value.signatureAlgorithm, NID_rsaEncryption);
                // The sibling's attributes are hashed with the digest of the signer info that
                // holds the reference, not with the sibling's own.
                EXPECT_EQ(value.signedAttributesHashAlgorithm, shape.digest);
                // Two hexadecimal digits for each digest byte: 40 for SHA-1, 64 for SHA-256, 96
                // for SHA-384.
                const auto hexLength = static_cast<std::size_t>(
                    2 * EVP_MD_get_size(EVP_get_digestbynid(shape.digest)));
                EXPECT_TRUE(
                    std::regex_match(value.signedAttributesHash,
                                     std::regex("[0-9a-f]{" + std::to_string(hexLength) + "}")))
                    << value.signedAttributesHash;
            }
            EXPECT_EQ(named, shape.siblingDigests);
        }
    }
}

TEST_F(MultipartSignedMessageTest, MessageHasTheS_MIMELayoutWithARandomBoundary) {
    const Signing signing{{Spec(SharedSigningTestPKI().signer, kBothDigests)}};
    // The first group captures the boundary from the header, and each \1 requires the same text
    // again at the two separators and the closing line. The content is escaped so that its
    // punctuation matches literally. Lines end in CR LF except those of the base64 text, which end
    // in a bare LF.
    const std::regex layout(
        "MIME-Version: 1\\.0\r\n"
        "Content-Type: multipart/signed; protocol=\"application/x-pkcs7-signature\"; "
        "micalg=\"SHA1,SHA256\"; boundary=\"(----[0-9A-F]{32})\"\r\n"
        "\r\n"
        "This is an S/MIME signed message\r\n"
        "\r\n"
        "--\\1\r\n" +
        std::regex_replace(std::string(kContent), std::regex("[.()/\\\\]"), "\\$&") +
        "\r\n--\\1\r\n"
        "Content-Type: application/x-pkcs7-signature; name=\"smime\\.p7s\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"smime\\.p7s\"\r\n"
        "\r\n"
        "([A-Za-z0-9+/]{64}\n)*[A-Za-z0-9+/]{1,63}={0,2}\n"
        "\r\n--\\1--\r\n");
    std::smatch first;
    const std::string message = Sign(kContent, signing);
    ASSERT_TRUE(std::regex_match(message, first, layout)) << message;
    std::smatch second;
    const std::string another = Sign(kContent, signing);
    ASSERT_TRUE(std::regex_match(another, second, layout));
    // The same content signed twice must get different boundaries, which shows that the boundary
    // is not derived from the content.
    EXPECT_NE(first[1].str(), second[1].str());
}

TEST_F(MultipartSignedMessageTest, EveryLineBreakBecomesCRLF) {
    struct Case {
        const char* name;
        std::string_view content;
        std::string_view canonical;
    };
    // LF CR counts as one break, so "one\n\rtwo" gains no empty line, while two LFs in a row are
    // two breaks and keep the empty line between them. A last line without a break does not gain
    // one.
    const std::vector<Case> cases = {
        {"LF", "one\ntwo\n", "one\r\ntwo\r\n"},
        {"CR LF kept", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"lone CR", "one\rtwo\r", "one\r\ntwo\r\n"},
        {"LF CR is one break", "one\n\rtwo", "one\r\ntwo"},
        {"last line without a break", "one\ntwo", "one\r\ntwo"},
        {"empty lines", "\n\none\n\n", "\r\n\r\none\r\n\r\n"},
        {"empty", "", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CanonicalLineBreaks(row.content), row.canonical);
    }
    // The message carries the canonical form, and a last line without a break is followed
    // directly by the CR LF before the boundary.
    const std::string message = Sign("Content-Type: text/plain\n\nno break at the end",
                                     {{Spec(SharedSigningTestPKI().signer, {NID_sha256})}});
    EXPECT_TRUE(std::regex_search(message, std::regex("\r\n--(----[0-9A-F]{32})\r\n"
                                                      "Content-Type: text/plain\r\n\r\n"
                                                      "no break at the end\r\n--\\1\r\n")))
        << message;
}

TEST_F(MultipartSignedMessageTest, OurCheckerVerifiesEverySigningForm) {
    const auto& pki = SharedSigningTestPKI();
    // Holds what the Omit row leaves out of its message: the signer's certificate and the
    // authority's. The stack only borrows them, so freeing it at the end leaves the PKI intact.
    STACK_OF(X509)* separate = sk_X509_new_null();
    sk_X509_push(separate, pki.signer.certificate.get());
    sk_X509_push(separate, pki.authority.certificate.get());
    struct Case {
        const char* name;
        std::string_view content;
        Signing signing;
        STACK_OF(X509) * extraCertificates;
        std::size_t verifiedSigners;
    };
    // The expected count is one verified signer for each pair of certificate and digest: two
    // certificates with both digests give 4. The bare LF row shows that the signature covers the
    // canonical form, as that is what the message carries.
    const std::vector<Case> cases = {
        {"SHA-1 and SHA-256", kContent, {{Spec(pki.signer, kBothDigests)}}, nullptr, 2},
        {"SHA-256 only", kContent, {{Spec(pki.signer, {NID_sha256})}}, nullptr, 1},
        {"bare LF content",
         "Content-Type: text/plain\n\nline one\nline two\n",
         {{Spec(pki.signer, kBothDigests)}},
         nullptr,
         2},
        {"EC key", kContent, {{Spec(pki.ecSigner, kBothDigests)}, &pki.ecSigner}, nullptr, 2},
        {"two certificates of one key",
         kContent,
         {{Spec(pki.signer, kBothDigests), Spec(pki.sameKeySigner, kBothDigests)}},
         nullptr,
         4},
        {"certificates given separately",
         kContent,
         {{Spec(pki.signer, kBothDigests)}, &pki.signer, "", SignerCertificates::Omit},
         separate,
         2},
    };
    for (const Case& row : cases) {
        const std::string message = Sign(row.content, row.signing);
        // The same message is fed in pieces of different sizes, so that line breaks and boundaries
        // can fall across two chunks without changing the verdict.
        for (const std::size_t chunkSize : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunkSize));
            EXPECT_EQ(Check(message, chunkSize, row.extraCertificates), "");
            EXPECT_EQ(verifiedSigners_, row.verifiedSigners);
        }
    }
    sk_X509_free(separate);
}

// A second opinion from a separate implementation: a mistake shared by the builder and this
// program's checker would pass the previous test but not this one.
TEST_F(MultipartSignedMessageTest, OpenSSLVerifiesOurMessages) {
    const auto& pki = SharedSigningTestPKI();
    struct Case {
        const char* name;
        std::string_view content;
        Signing signing;
        // Additional options for the command; empty for its default way of reading the content.
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases = {
        {"SHA-1 and SHA-256", kContent, {{Spec(pki.signer, kBothDigests)}}, {}},
        {"read as binary", kContent, {{Spec(pki.signer, kBothDigests)}}, {"-binary"}},
        {"EC key", kContent, {{Spec(pki.ecSigner, kBothDigests)}, &pki.ecSigner}, {}},
        {"bare LF content",
         "Content-Type: text/plain\n\nline one\nline two\n",
         {{Spec(pki.signer, kBothDigests)}},
         {"-binary"}},
        {"two certificates of one key",
         kContent,
         {{Spec(pki.signer, {NID_sha256}), Spec(pki.sameKeySigner, {NID_sha1})}},
         {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const testing_support::ProgramResult result = testing_support::VerifyWithOpenSSLCommand(
            Sign(row.content, row.signing), row.arguments);
        // Exit status and message are both required, and the command's output is printed when
        // either is wrong.
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        EXPECT_NE(result.output.find("Verification successful"), std::string::npos)
            << result.output;
    }
}

TEST_F(MultipartSignedMessageTest, SigningFailsBeforeWritingAnything) {
    const auto& pki = SharedSigningTestPKI();
    // A new certificate has no public key set, which is what the second row needs. The spec only
    // borrows it, so it is freed after the last row.
    X509* keyless = X509_new();
    struct Case {
        const char* name;
        Signing signing;
        // A type_info object lives until the program ends, so a reference to it can be kept in the
        // table.
        const std::type_info& expected;
    };
    // Each row reaches a different stage of the builder. The missing public key is found first,
    // before any hashing; the unknown digest while the content is hashed; the foreign key only
    // when the second signer info is set up, with the first already made but nothing yet signed.
    const std::vector<Case> cases = {
        {"certificate of another key",
         {{Spec(pki.signer, {NID_sha256}), Spec(pki.ecSigner, {NID_sha256})}},
         typeid(CertificateDoesNotMatchPrivateKey)},
        {"certificate without a public key",
         {{Spec(pki.signer, {NID_sha256}), {keyless, {NID_sha256}}}},
         typeid(SigningCertificateWithoutPublicKey)},
        {"digest outside the known six",
         {{Spec(pki.signer, {NID_sha256, NID_md4})}},
         typeid(NewDigestBIOFailed)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            static_cast<void>(Sign(kContent, row.signing));
            // Reached only if signing succeeded, which is the failure here.
            ADD_FAILURE() << "signed";
        } catch (const DebuggableException& error) {
            // Through a reference to the base class, typeid gives the thrown object's own type, so
            // a different error of the same family does not pass.
            EXPECT_EQ(typeid(error), row.expected) << error.what();
        }
        // Failed OpenSSL calls may leave entries in the thread's error queue; clearing it keeps
        // one row's errors out of the next.
        ERR_clear_error();
    }
    X509_free(keyless);
    EXPECT_STREQ(SigningCertificateWithoutPublicKey().what(),
                 "Could not find public keys in signing certificate.");
}

}  // namespace
