#include "net/restartable/block_hashes.h"

#include <array>
#include <exception>
#include <vector>

#include "crypto/digests/digest_registry.h"
#include "crypto/digests/hash_receiver.h"
#include "data/files/file_paths.h"
#include "data/files/file_reader.h"

namespace {

using WindowsPlatform::FileReadingPath;
using WindowsPlatform::FileShare;

std::uint64_t CountMatchingBlocks(FileReadingPath& hashes, FileReadingPath& temporary) {
    const std::uint64_t hashFileSize = hashes.GetSize();
    if (hashFileSize < kHashFileHeaderSize) return 0;
    // Only whole digests are ever written; a cut one means the file is not ours.
    if ((hashFileSize - kHashFileHeaderSize) % kBlockDigestSize != 0) return 0;
    FileReadState hashReader(hashes, 0);
    std::array<char, kHashFileHeaderSize> header{};
    hashReader.ReadExactly(header.data(), header.data() + header.size());
    if (std::string_view(header.data(), header.size()).substr(0, kHashFileMagic.size()) !=
        kHashFileMagic) {
        return 0;
    }

    const std::uint64_t recorded = (hashFileSize - kHashFileHeaderSize) / kBlockDigestSize;
    // Digests for blocks the temporary file never held were written for another file, so
    // none of them vouches for a byte, not even those before a digest that differs.
    if (recorded > temporary.GetSize() / kRestartBlockSize) return 0;
    FileReadState blockReader(temporary, 0);
    std::vector<char> block(kRestartBlockSize);
    std::array<char, kBlockDigestSize> digest{};
    const EVP_MD* sha256 = GetSHA256Digest();
    for (std::uint64_t n = 0; n < recorded; ++n) {
        hashReader.ReadExactly(digest.data(), digest.data() + digest.size());
        blockReader.ReadExactly(block.data(), block.data() + block.size());
        const std::string actual =
            HashBytes(block.data(), block.data() + block.size(), sha256).ToHexString();
        if (actual != std::string_view(digest.data(), digest.size())) return n;
    }
    return recorded;
}

}  // namespace

std::uint64_t CountVerifiedBlocks(const FileLocation& hashFile,
                                  const FileLocation& temporaryFile) noexcept {
    try {
        FileReadingPath hashes(hashFile, FileShare::Read);
        FileReadingPath temporary(temporaryFile, FileShare::Read);
        return CountMatchingBlocks(hashes, temporary);
    } catch (const std::exception&) {
        // Whatever went wrong, the leftovers are unusable: start from the first byte.
        return 0;
    }
}
