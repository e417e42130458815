#pragma once
// The signers of a message the server propagates: which certificate of the chain signs
// with which digest. The signers borrow the chain's certificates, so ServerSigners keeps
// both together; moving it keeps the signers valid. One thread at a time.

#include <openssl/x509.h>

#include <string>
#include <vector>

#include "crypto/holders/certificate_stack.h"
#include "crypto/signatures/detached_signature_builder.h"
#include "serverdb/connection/server_database.h"

using MessageSigner = SignerSpec;

// A chain of more than one certificate signs "sha256" with its first certificate and
// every other digest with each later one; otherwise each digest is signed by every
// certificate, in digest order. Digest names are the accepted hash algorithm names.
[[nodiscard]] std::vector<MessageSigner> MakeMessageSigners(
    const STACK_OF(X509) * chain, const std::vector<std::string>& digestNames);

struct ServerSigners {
    AutoX509Stack chain;
    std::vector<MessageSigner> signers;
};

// The signer chain of the signing certificate (ReadSignerChain) and its signers for the
// accepted hash algorithms; throws what ReadSignerChain throws.
[[nodiscard]] ServerSigners BuildMessageSigners(const ServerDatabase& database,
                                                X509* signingCertificate);
