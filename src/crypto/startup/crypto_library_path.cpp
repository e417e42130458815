/*
 * Builds the crypto library's path from a folder, which an environment entry can override, and a
 * name chosen by the mode.
 */
#include "crypto/startup/crypto_library_path.h"

#include <unistd.h>

namespace {
constexpr std::string_view kLibraryPathEntry = "CVN_LIBPATH=";
}

std::vector<std::string_view> ProcessEnvironment() {
    std::vector<std::string_view> entries;
    // The views point into the environment itself and hold only while it is unchanged.
    for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
    return entries;
}

std::string ChooseCryptoLibraryFolder(std::span<const std::string_view> environment,
                                      std::string_view folder) {
    for (std::string_view entry : environment) {
        if (entry.starts_with(kLibraryPathEntry)) {
            folder = entry.substr(kLibraryPathEntry.size());
            break;
        }
    }
    if (folder.ends_with('/')) folder.remove_suffix(1);
    return std::string(folder);
}

std::string_view CryptoLibraryName(CryptoMode mode) {
    return mode == CryptoMode::FIPS ? "libCVNcryptoFIPS" : "libCVNcrypto";
}

std::string CryptoLibraryPath(std::string_view folder, CryptoMode mode) {
    std::string path(folder);
    // Folder "lib" in FIPS mode gives "lib/libCVNcryptoFIPS.dll"; an empty folder gives the bare
    // file name.
    if (!path.empty()) path += '/';
    path += CryptoLibraryName(mode);
    path += ".dll";
    return path;
}
