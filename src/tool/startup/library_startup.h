#pragma once
// Readies the libraries that every network road needs, once per process and before any
// worker thread: OpenSSL in the run's mode (InitializeCrypto), the deployment encoding's
// masthead read with its signature checked, then libcurl's global state on top of it. Throws what
// InitializeCrypto throws (CVN_FIPS_mode_set_Failed where FIPS cannot be switched on) and
// CurlGlobalInitFailed. Main thread.

#include "crypto/startup/crypto_library_path.h"
#include "foundation/base/debuggable_exception.h"

// "libcurl failed to initialise: {reason}"
class CurlGlobalInitFailed : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

void StartCryptoLibraries(CryptoMode mode);
