#pragma once
// The settings of one HTTP exchange, read by the sender at every step (a caller may
// change them between exchanges) and by the requester glue. Plain values plus pointers
// the caller keeps alive for the exchange: interruptor, progress receiver, client
// certificate, key and trust objects (not owned). One thread at a time.

#include <openssl/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"

struct ThrottleSettings {
    std::int64_t bytesPerSecond = 0;  // 0: no throttling header
    std::string throttleGroup{};      // sent only with a non-zero rate
    bool dynamic = false;             // also turns the back channel on
    std::int64_t dynamicMaxBytesPerSecond = 0;
    std::int64_t dynamicMinBytesPerSecond = 0;
    std::uint8_t dynamicPercentage = 0;
};

// Credentials of a request description: the first pair is the libcurl sender's.
struct HTTPSTextFields {
    std::string userName;
    std::string password;
    std::string monikerUserName;
    std::string monikerPassword;
};

// How the requester glue treats the scheme: Never and AsGiven send the caller's URL,
// Always sends it over https, Preferred tries https first and falls back to the caller's
// URL when the site cannot be reached over TLS.
enum class HTTPSMode : std::int32_t { Never = 0, Always = 1, Preferred = 2, AsGiven = 3 };

// Answers whether a server's certificate chain is accepted; must not throw (a throw
// counts as a refusal).
using CertificateVerifier = bool (*)(X509_STORE_CTX* context, void* data);

// The interruptor that never stops anything (process-wide, stateless).
Interruptor& GetNeverInterruptor();

struct HTTPRequestOptions {
    // Reads the connect time-out from "HTTPRequestSender"/"Connect"/"TimeoutSeconds".
    HTTPRequestOptions();

    std::string userAgent;
    bool keepProxyConnection = false;  // false: a proxied exchange sends "Connection: close"
    std::int64_t connectTimeoutMicroseconds;
    std::int64_t inactivityLimitMicroseconds = 30'000'000;  // 0: none
    std::string range;
    Interruptor* interruptor = &GetNeverInterruptor();
    ThrottleSettings throttle;
    HTTPSTextFields credentials;
    std::optional<FileLocation> caFile;  // none: no CA bundle at all
    X509* clientCertificate = nullptr;
    X509* chainCertificate = nullptr;
    EVP_PKEY* privateKey = nullptr;
    CertificateVerifier certificateVerifier = nullptr;
    void* certificateVerifierData = nullptr;
    bool verifyPeer = true;
    bool verifyHost = true;
    X509* extraTrustedCertificate = nullptr;
    // Written by ApplyProxyInfo. The proxy text may carry "user:password@": never log it.
    std::string proxy;
    bool proxyTunnel = false;
    std::string noProxy;
    std::string proxyAuthentication;
    ProgressReceiver* progress = &GetIgnoreProgressReceiver();
    bool followRedirects = true;
    bool tls12Only = false;
    HTTPSMode httpsMode = HTTPSMode::AsGiven;
};
