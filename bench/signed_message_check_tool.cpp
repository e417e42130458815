// The signed-message timing tool.
//   "sign CERT KEY MEGABYTES OUT" writes a multipart/signed message of about MEGABYTES of
//   text lines, signed with SHA-1 and SHA-256 for the PEM certificate and key.
//   "check MESSAGE CERT" reads the message through the signed-message checker, verifies
//   its signers and authorises them against CERT as the only trusted certificate, and
//   prints the wall time of the whole check.
// A refused message ends the tool with status 1.

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "crypto/holders/bio_holders.h"
#include "crypto/holders/certificate_holders.h"
#include "crypto/holders/key_holders.h"
#include "crypto/signatures/multipart_signed_message.h"
#include "crypto/signatures/signature_checker.h"
#include "crypto/signatures/signed_message_maker.h"
#include "crypto/startup/crypto_startup.h"
#include "crypto/streaming/file_streaming.h"

namespace {

std::string ReadWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

AutoX509 ReadCertificate(const char* path) {
    const std::string pem = ReadWholeFile(path);
    const AutoBIO bio = NewMemoryBIO(pem.data(), pem.data() + pem.size());
    return ReadPEMCertificate(bio.get());
}

// Numbered lines of printable text, as a long document would hold them.
std::string MakeContent(std::size_t megabytes) {
    const std::size_t size = megabytes << 20;
    std::string content = "Content-Type: text/plain; charset=us-ascii\r\n\r\n";
    content.reserve(size + 128);
    for (std::size_t line = 0; content.size() < size; ++line) {
        content += "Line " + std::to_string(line) +
                   " of the signed benchmark text, with some words to fill it out.\r\n";
    }
    return content;
}

int Sign(const char* certificatePath, const char* keyPath, const char* megabytes, const char* out) {
    const AutoX509 certificate = ReadCertificate(certificatePath);
    const std::string keyPEM = ReadWholeFile(keyPath);
    const AutoBIO keyBIO = NewMemoryBIO(keyPEM.data(), keyPEM.data() + keyPEM.size());
    const AutoEVPPKey key = ReadPEMPrivateKey(keyBIO.get(), "");
    const NamedText message = MakeMultipartSignedMessage(
        NamedText(IANANamedTextEncoding("us-ascii"),
                  MakeContent(static_cast<std::size_t>(std::stoul(megabytes)))),
        {{certificate.get(), {64, 672}}}, key.get(), nullptr, "", SignerCertificates::Include);
    std::ofstream file(out, std::ios::binary);
    file.write(message.view().data(), static_cast<std::streamsize>(message.Length()));
    return file ? 0 : 1;
}

class TrustingPolicy : public PKCS7SignaturePolicy {
protected:
    void AuthorizeSigner(const SignerAuthorization&) override {}
};

int Check(const char* messagePath, const char* certificatePath) {
    TrustingPolicy policy;
    policy.AddTrustedCertificate(ReadCertificate(certificatePath).get());
    const auto start = std::chrono::steady_clock::now();
    SignatureChecker checker;
    SignedMessageMaker maker;
    maker.Initialize(GetIgnoreLineReceiver(), checker);
    const std::uint64_t bytes = ReadMessageFromFile(FileLocation(messagePath), maker);
    checker.Authorize(policy);
    checker.RequireAuthorizedSignature();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("checked %zu signers of %.1f MB in %.3fs\n", checker.VerifiedSigners().size(),
                static_cast<double>(bytes) / (1 << 20), seconds.count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    try {
        InitializeCrypto(CryptoMode::Normal);
        if (command == "sign" && argc == 6) return Sign(argv[2], argv[3], argv[4], argv[5]);
        if (command == "check" && argc == 4) return Check(argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: signed_message_check_tool sign CERT KEY MEGABYTES OUT\n"
                 "       signed_message_check_tool check MESSAGE CERT\n");
    return 2;
}
