/*
 * Starts OpenSSL once under a process-wide mutex and publishes that in an atomic flag, which the
 * readiness checks read without locking. The mode itself is not stored here: it is asked of
 * OpenSSL's default properties each time. FIPS mode is switched on last, after the flag is set.
 */
#include "crypto/startup/crypto_startup.h"

#include <openssl/asn1.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <atomic>
#include <mutex>
#include <string>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_load_result.h"
#include "foundation/threads/thread_exit.h"

namespace {

// A function-local static is built on first use, so the lock also works for callers that run
// during static initialisation.
std::mutex& StartupLock() {
    static std::mutex lock;
    return lock;
}

// Written under StartupLock(); read without it by the readiness checks.
std::atomic<bool> initialized{false};

// The caller must hold StartupLock(), as both callers here do.
bool FIPSEnabledLocked() { return EVP_default_properties_is_fips_enabled(nullptr) != 0; }

// OpenSSL keeps a per-thread error queue and state; a worker thread frees its own.
void StopOpenSSLOnThread() { OPENSSL_thread_stop(); }

// Polls at most three times, and not at all when the generator already reports that it is seeded.
void SeedRandomGenerator() {
    for (int poll = 0; poll < 3 && RAND_status() != 1; ++poll) RAND_poll();
}

}  // namespace

// Does not take StartupLock(): InitializeCrypto calls it with that non-recursive mutex held, so
// locking here would deadlock.
void EnableFIPSMode(std::string_view providerFolder) {
    if (!providerFolder.empty()) {
        // A string_view need not end in NUL, which OpenSSL's C string needs.
        std::string folder(providerFolder);
        if (OSSL_PROVIDER_set_default_search_path(nullptr, folder.c_str()) != 1) {
            throw CVN_FIPS_mode_set_Failed();
        }
    }
    OSSL_PROVIDER* fips = OSSL_PROVIDER_load(nullptr, "fips");
    if (!fips) throw CVN_FIPS_mode_set_Failed();
    // The provider must be loaded first, because from here on default algorithm fetches ask for
    // FIPS implementations. On failure the provider is unloaded again; on success it stays loaded.
    if (EVP_default_properties_enable_fips(nullptr, 1) != 1) {
        OSSL_PROVIDER_unload(fips);
        throw CVN_FIPS_mode_set_Failed();
    }
}

void InitializeCrypto(CryptoMode mode, std::string_view folder) {
    std::lock_guard<std::mutex> guard(StartupLock());
    const bool wantFIPS = mode == CryptoMode::FIPS;
    if (initialized) {
        // After a failed FIPS start the flag is set and the mode is normal, so a later call for
        // Normal succeeds and one for FIPS throws here.
        if (FIPSEnabledLocked() != wantFIPS) throw CVN_FIPS_mode_set_Failed();
        return;
    }
    const std::string libraryFolder = ChooseCryptoLibraryFolder(ProcessEnvironment(), folder);
    if (OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS,
                         nullptr) != 1) {
        CryptoLoadResult result;
        result.status = CryptoLoadStatus::LibraryNotLoaded;
        result.libraryPath = CryptoLibraryPath(libraryFolder, mode);
        result.errorText = "OpenSSL failed to initialise.";
        ThrowIfCryptoLoadFailed(result);
    }
    MakeOpenSSLErrorsTransportable();
    SeedRandomGenerator();
    RegisterThreadExitCallback(&StopOpenSSLOnThread);
    // Set before the FIPS step, so that a failure there leaves OpenSSL usable and a later call
    // does not register the thread callback twice.
    initialized = true;
    ASN1_STRING_set_default_mask_asc("default");
    if (wantFIPS && !FIPSEnabledLocked()) EnableFIPSMode(libraryFolder);
}

bool IsOpenSSLInitialized() { return initialized.load(); }

void RequireOpenSSLInitialized() {
    if (!IsOpenSSLInitialized()) throw OpenSSLNotInitialized();
}

bool IsFIPSModeActive() {
    // Waits for a start-up in progress, so the answer never comes from the middle of a mode
    // switch.
    std::lock_guard<std::mutex> guard(StartupLock());
    return initialized && FIPSEnabledLocked();
}
