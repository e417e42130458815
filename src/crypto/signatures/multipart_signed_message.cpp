/*
 * Assembles the signed message as one string. The content is first brought to CR LF line breaks,
 * the detached signature is made over exactly those bytes, and the same bytes are copied between
 * the boundary lines. The signature follows as a second part in base64. Changing the body between
 * signing and writing would break verification, so both steps must use the same canonical string.
 */
#include "crypto/signatures/multipart_signed_message.h"

#include <openssl/objects.h>

#include "crypto/digests/random_bytes.h"
#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/bio_holders.h"
#include "crypto/startup/crypto_startup.h"
#include "data/mime/line_flattener.h"
#include "data/mime/line_maker.h"
#include "data/pipeline/data_appenders.h"
#include "foundation/pipeline/pipeline_operations.h"

namespace {

constexpr std::size_t kBoundaryRandomBytes = 16;

std::string MakeBoundary() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string boundary = "----";
    for (const char byte : MakeRandomBytes(kBoundaryRandomBytes)) {
        // As a signed char, a byte of 0x80 or more would be negative and its shift would index
        // before kDigits. 0xA7 gives 'A', then '7'.
        const auto value = static_cast<unsigned char>(byte);
        boundary += kDigits[value >> 4];
        boundary += kDigits[value & 0x0f];
    }
    return boundary;
}

// The DER of the signature in base64 as OpenSSL's filter writes it: lines of 64
// characters, each ended by one LF.
std::string Base64Signature(PKCS7* signature) {
    AutoBIOChain chain(NewBIO(BIO_f_base64()).release());
    AppendToBIOChain(chain, NewBIO(BIO_s_mem()));
    if (i2d_PKCS7_bio(chain.get(), signature) != 1) throw WritePKCS7Failed();
    // The base64 filter holds back an incomplete group until it is flushed; without this the end
    // of the signature would be missing.
    static_cast<void>(FlushBIO(chain.get()));
    char* bytes = nullptr;
    // The bytes belong to the memory BIO at the chain's end, so they are copied into the string
    // before the chain is freed.
    const long length = BIO_get_mem_data(BIO_next(chain.get()), &bytes);
    return std::string(bytes, static_cast<std::size_t>(length));
}

std::set<int> DigestUnion(const std::vector<SignerSpec>& signers) {
    std::set<int> digests;
    for (const SignerSpec& signer : signers) {
        digests.insert(signer.digestAlgorithms.begin(), signer.digestAlgorithms.end());
    }
    return digests;
}

}  // namespace

// Only SHA-1 and SHA-256 are looked up, in that order; {SHA-256, SHA-384} gives "SHA256".
std::string MakeMicalg(const std::set<int>& digests) {
    std::string micalg;
    if (digests.count(NID_sha1)) micalg = OBJ_nid2sn(NID_sha1);
    if (digests.count(NID_sha256)) {
        if (!micalg.empty()) micalg += ",";
        micalg += OBJ_nid2sn(NID_sha256);
    }
    return micalg;
}

std::string CanonicalLineBreaks(std::string_view content) {
    std::string canonical;
    // Room for LF growing to CR LF: 3200 bytes reserve 3300. It is only a hint, and the string
    // still grows when there are more breaks.
    canonical.reserve(content.size() + content.size() / 32);
    StringReceiver text(canonical);
    LineFlattener flattener("\r\n", text);
    LineMaker lines(flattener);
    ReceiveAllData(lines, content);
    return canonical;
}

NamedText MakeMultipartSignedMessage(const NamedText& content,
                                     const std::vector<SignerSpec>& signers, EVP_PKEY* key,
                                     const STACK_OF(X509) * extraCertificates,
                                     std::string_view intendedSite,
                                     SignerCertificates certificates) {
    RequireOpenSSLInitialized();
    const std::string canonical = CanonicalLineBreaks(content.view());
    const AutoPKCS7 signature = BuildDetachedSignature(canonical, signers, key, extraCertificates,
                                                       intendedSite, certificates);
    const std::string encoded = Base64Signature(signature.get());
    const std::string boundary = MakeBoundary();
    std::string message;
    message.reserve(canonical.size() + encoded.size() + 512);
    message += "MIME-Version: 1.0\r\n";
    message +=
        "Content-Type: multipart/signed; protocol=\"application/x-pkcs7-signature\"; "
        "micalg=\"";
    message += MakeMicalg(DigestUnion(signers));
    message += "\"; boundary=\"" + boundary + "\"\r\n";
    message += "\r\nThis is an S/MIME signed message\r\n";
    message += "\r\n--" + boundary + "\r\n";
    message += canonical;
    // The leading CR LF belongs to the boundary, not to the signed bytes. Content that already
    // ends in a break is therefore followed by an empty line.
    message += "\r\n--" + boundary + "\r\n";
    message += "Content-Type: application/x-pkcs7-signature; name=\"smime.p7s\"\r\n";
    message += "Content-Transfer-Encoding: base64\r\n";
    message += "Content-Disposition: attachment; filename=\"smime.p7s\"\r\n";
    message += "\r\n";
    message += encoded;
    message += "\r\n--" + boundary + "--\r\n";
    return NamedText(content.Encoding(), message);
}
