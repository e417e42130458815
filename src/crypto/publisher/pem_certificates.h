#pragma once
// Certificates from PEM text held in memory; the text is only read, and text before the
// first certificate is skipped. Both require the crypto library to be started
// (RequireOpenSSLInitialized throws otherwise) and throw PEMReadX509Failed when the text
// holds no readable certificate. Any thread.

#include "crypto/holders/certificate_stack.h"

// Every certificate from the first one up to the first text that is none, in order.
[[nodiscard]] AutoX509Stack ReadCertificatesFromPEM(const char* begin, const char* end);
// The first certificate of the text.
[[nodiscard]] AutoX509 ReadCertificateFromPEM(const char* begin, const char* end);
