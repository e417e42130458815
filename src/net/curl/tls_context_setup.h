#pragma once
// Prepares the OpenSSL context that libcurl makes for one connection from the exchange's
// options: the certificate-verify hook, the client certificate with its key and chain,
// the trust store (emptied when the options name no CA file, so that no built-in bundle
// is trusted), the extra trusted certificate, the protocol floor and the process-wide
// cipher list. Each failed OpenSSL call throws its OpenSSLError subclass below. Runs on
// the sender's thread; the options must outlive every connection made with them.

#include <openssl/ssl.h>

#include "crypto/errors/openssl_error.h"
#include "net/http/http_request_options.h"

class SetTLSCipherListFailed : public OpenSSLError {};
class SetTLSVersionFloorFailed : public OpenSSLError {};
class UseClientCertificateFailed : public OpenSSLError {};
class UseClientPrivateKeyFailed : public OpenSSLError {};
class AddExtraChainCertificateFailed : public OpenSSLError {};
class AddTrustedCertificateFailed : public OpenSSLError {};
class NewTrustStoreFailed : public OpenSSLError {};

void ConfigureTLSContext(SSL_CTX* context, const HTTPRequestOptions& options);
