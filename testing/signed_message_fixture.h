#pragma once
// Signed messages through the openssl command, the peer that Ferrio's signed messages
// must work with: "openssl smime -sign" makes a message from content, a signer and its
// key; "openssl smime -verify -noverify" checks one (the signature and the content's
// digest, not the signer's chain). Files live in a scratch folder for the call only.
// Also the PKI that signing tests share. For test set-up; failures of the set-up throw
// std::runtime_error.

#include <openssl/x509.h>

#include <string>
#include <string_view>
#include <vector>

#include "testing/child_process.h"
#include "testing/test_certificates.h"

namespace testing_support {

// A root, an authority under it and signers under the authority: an RSA signer, a second
// certificate for the RSA signer's key (another subject name) and a signer with a P-256
// key.
struct SigningTestPKI {
    TestCertificate root;
    TestCertificate authority;
    TestCertificate signer;
    TestCertificate sameKeySigner;
    TestCertificate ecSigner;
};
// One per process, made on first use; safe to call from several threads.
const SigningTestPKI& SharedSigningTestPKI();

// The message "openssl smime -sign" writes for the content, with the digest ("sha256",
// "md5", ...), carrying the signer's certificate and the extra ones.
std::string SignWithOpenSSLCommand(std::string_view content, const TestCertificate& signer,
                                   const std::vector<X509*>& extraCertificates,
                                   std::string_view digest);

// What "openssl smime -verify -noverify" says of the message, with the further arguments
// (for example "-binary"); when it verifies, the output starts with the content it read.
ProgramResult VerifyWithOpenSSLCommand(std::string_view message,
                                       const std::vector<std::string>& arguments = {});

// The text with every occurrence of from replaced by to.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace testing_support
