#pragma once
// How the start-up reports a crypto library that could not be made ready, and the
// exceptions each status becomes. Status 0 is success; 1 the library did not load (or
// initialise); 2 a function was missing; 3 a library did not unload.

#include <cstdint>
#include <string>

#include "foundation/base/debuggable_exception.h"

enum class CryptoLoadStatus : std::int32_t {
    Loaded = 0,
    LibraryNotLoaded = 1,
    FunctionMissing = 2,
    UnloadFailed = 3,
};

struct CryptoLoadResult {
    CryptoLoadStatus status = CryptoLoadStatus::Loaded;
    std::string missingFunction;  // FunctionMissing only
    std::string libraryPath;      // LibraryNotLoaded and FunctionMissing
    std::string errorText;        // LibraryNotLoaded only
};

// "Dynamic library failed to load ({p}): {e}"
class Crypto_wrapper_load_library_Failed : public ExceptionPL {
public:
    Crypto_wrapper_load_library_Failed(const std::string& path, const std::string& errorText);
};

// "Failed to load crypto function '{f}' from library '{p}'"
class Crypto_wrapper_load_function_Failed : public ExceptionPL {
public:
    Crypto_wrapper_load_function_Failed(const std::string& function, const std::string& path);
    const std::string& GetFunctionName() const { return function_; }

private:
    std::string function_;
};

// "Failed to unload dynamic library '{p}'"
class Crypto_wrapper_unload_library_Failed : public ExceptionPL {
public:
    explicit Crypto_wrapper_unload_library_Failed(const std::string& path);
};

// Throws the exception of a failed status; returns for Loaded.
void ThrowIfCryptoLoadFailed(const CryptoLoadResult& result);
