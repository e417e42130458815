/*
 * Builds one small certificate tree per process and drives the openssl command to sign and check
 * messages with it. Each command call writes its inputs into a scratch folder of its own and
 * passes their paths as arguments. Signing goes through RunProgramChecked and returns the bytes of
 * the message file, while verifying goes through RunProgram and hands the result back for the
 * caller to judge.
 */
#include "testing/signed_message_fixture.h"

#include "testing/file_bytes.h"
#include "testing/openssl_step.h"
#include "testing/scratch_directory.h"
#include "testing/test_pki.h"

namespace testing_support {

namespace {

// The null library context and property query select OpenSSL's defaults, and the curve name is the
// extra argument that the "EC" type takes.
TestKey GenerateECKey() {
    TestKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key) FailOpenSSLStep("signing PKI", "EVP_PKEY_Q_keygen");
    return key;
}

// Issuer and serial number together identify a signer in a PKCS#7 signature, so the three
// certificates under the authority need different numbers: 3, 4 and 5.
SigningTestPKI MakeSigningTestPKI() {
    SigningTestPKI pki;
    pki.root = MakePKIRoot({.subject = {{"CN", "Message Signing Root"}},
                            .serialNumber = 1,
                            .role = CertificateRole::Authority});
    pki.authority = IssuePKICertificate(pki.root, {.subject = {{"CN", "Message Signing Authority"}},
                                                   .serialNumber = 2,
                                                   .role = CertificateRole::Authority});
    pki.signer = IssuePKICertificate(pki.authority,
                                     {.subject = {{"CN", "Message Signer"}}, .serialNumber = 3});
    // Passing the first signer's key makes two certificates that differ in subject and serial
    // number but share a key.
    pki.sameKeySigner = IssuePKICertificate(
        pki.authority, {.subject = {{"CN", "Message Signer, Second Name"}}, .serialNumber = 4},
        pki.signer.key.get());
    // The temporary key lives until this full expression ends, so its raw pointer is valid
    // throughout the call but not afterwards.
    pki.ecSigner = IssuePKICertificate(
        pki.authority, {.subject = {{"CN", "Message Signer EC"}}, .serialNumber = 5},
        GenerateECKey().get());
    return pki;
}

}  // namespace

const SigningTestPKI& SharedSigningTestPKI() {
    static const SigningTestPKI pki = MakeSigningTestPKI();
    return pki;
}

std::string SignWithOpenSSLCommand(std::string_view content, const TestCertificate& signer,
                                   const std::vector<X509*>& extraCertificates,
                                   std::string_view digest) {
    const ScratchDirectory scratch;
    const std::string contentFile = scratch.Join("content.txt");
    const std::string message = scratch.Join("message.eml");
    WriteBytes(contentFile, std::string(content));
    WriteCertificatePEMFile(scratch.Join("signer.pem"), signer.certificate.get());
    WritePrivateKeyPEMFile(scratch.Join("key.pem"), signer.key.get());
    std::vector<std::string> arguments = {"openssl",
                                          "smime",
                                          "-sign",
                                          "-in",
                                          contentFile,
                                          "-out",
                                          message,
                                          "-signer",
                                          scratch.Join("signer.pem"),
                                          "-inkey",
                                          scratch.Join("key.pem"),
                                          "-md",
                                          std::string(digest)};
    // The -certfile option takes a single file, so the PEM texts are joined into one. Without
    // extra certificates the option is left out.
    if (!extraCertificates.empty()) {
        std::string chain;
        for (X509* certificate : extraCertificates) chain += CertificatePEM(certificate);
        WriteBytes(scratch.Join("chain.pem"), chain);
        arguments.insert(arguments.end(), {"-certfile", scratch.Join("chain.pem")});
    }
    RunProgramChecked(arguments);
    // The bytes are read into the return value before scratch is destroyed.
    return testing_support::ReadBytes(message);
}

ProgramResult VerifyWithOpenSSLCommand(std::string_view message,
                                       const std::vector<std::string>& arguments) {
    const ScratchDirectory scratch;
    WriteBytes(scratch.Join("message.eml"), std::string(message));
    std::vector<std::string> command = {"openssl",   "smime", "-verify",
                                        "-noverify", "-in",   scratch.Join("message.eml")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command);
}

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again: "a" to "aa" turns "aba" into "aabaa". The text in from must not be empty, because an
// empty one matches at every position and the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace testing_support
