#pragma once
// The once-per-process start of OpenSSL, and the checks that every crypto operation
// reachable before it asks first. Any thread; the start-up and the mode check run under one
// process-wide lock.
//
// InitializeCrypto readies OpenSSL (error texts, algorithms, a seeded generator, the
// per-thread clean-up of OpenSSL's error queue) and, in FIPS mode, loads OpenSSL's
// "fips" provider from the crypto-library folder (crypto_library_path.h) and makes
// FIPS-approved algorithms the default. Throws Crypto_wrapper_load_library_Failed when
// OpenSSL cannot initialise, CVN_FIPS_mode_set_Failed (with OpenSSL's queued reasons)
// when FIPS mode cannot be switched on; OpenSSL then stays ready in normal mode, never
// silently running "FIPS" without the provider. A second call checks that the mode
// asked for is the mode in force and throws CVN_FIPS_mode_set_Failed otherwise.

#include <string_view>

#include "crypto/startup/crypto_library_path.h"
#include "foundation/base/debuggable_exception.h"

class OpenSSLNotInitialized : public DebuggableException {};

void InitializeCrypto(CryptoMode mode, std::string_view folder = {});

bool IsOpenSSLInitialized();
// Throws OpenSSLNotInitialized unless InitializeCrypto has completed its set-up.
void RequireOpenSSLInitialized();
bool IsFIPSModeActive();

// Switches FIPS mode on with the "fips" provider from the folder (empty: OpenSSL's own
// module folder). Throws CVN_FIPS_mode_set_Failed and leaves the mode unchanged.
void EnableFIPSMode(std::string_view providerFolder);
