#pragma once
// Where the crypto modules are looked for. OpenSSL is linked, so nothing is loaded from
// this folder in normal mode; FIPS mode takes OpenSSL's "fips" provider from it. The
// rule: the first environment entry that begins exactly (case-sensitively) with
// "CVN_LIBPATH=" names the folder and wins over the caller's folder, even when empty;
// one trailing "/" (and only "/") is dropped. Pure functions; they throw only
// std::bad_alloc.

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class CryptoMode { Normal, FIPS };

// The entries of the process environment ("NAME=value"), in their order.
std::vector<std::string_view> ProcessEnvironment();

std::string ChooseCryptoLibraryFolder(std::span<const std::string_view> environment,
                                      std::string_view folder);

// "libCVNcrypto" or "libCVNcryptoFIPS", the names under which the modules are known.
std::string_view CryptoLibraryName(CryptoMode mode);

// The folder, "/", the name and ".dll"; the bare file name when the folder is empty.
std::string CryptoLibraryPath(std::string_view folder, CryptoMode mode);
