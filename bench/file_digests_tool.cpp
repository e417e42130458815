// The file digest timing tool: "both FILE" prints the file's SHA-1 and SHA-256 digests,
// taken in one read through HashFileWithAlgorithms; "sha256 FILE" prints the SHA-256
// digest alone, taken the same way. Lines are "<hex>  FILE", as sha1sum and sha256sum
// write them.

#include <cstdio>
#include <exception>
#include <set>
#include <string_view>

#include "crypto/digests/file_digests.h"
#include "crypto/startup/crypto_startup.h"

namespace {

int PrintDigests(const char* path, const std::set<int>& algorithms) {
    InitializeCrypto(CryptoMode::Normal);
    HashSet hashes;
    static_cast<void>(HashFileWithAlgorithms(FileLocation(path), algorithms, hashes));
    for (int nid : algorithms) {
        std::printf("%s  %s\n", hashes.FindReceiver(nid)->GetHashValue().ToHexString().c_str(),
                    path);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc == 3 ? argv[1] : "";
    try {
        if (command == "both") return PrintDigests(argv[2], {64, 672});
        if (command == "sha256") return PrintDigests(argv[2], {672});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: file_digests_tool both|sha256 FILE\n");
    return 2;
}
