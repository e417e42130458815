#pragma once
// Deflates one block of a longer stream for ParallelZlibCompressor: raw deflate at zlib's
// default level with a 15-bit window, primed with the bytes before the block so that its
// matches reach back across the cut, and ended with a sync flush (or, for the stream's
// last block, the final block), so that the pieces of consecutive blocks joined in order
// are one deflate stream. One deflater serves one thread at a time; zlib's failures throw
// ZlibInitError (construction) or ZlibError.

#include <zlib.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace data_internal {

enum class DeflateBlockEnd { SyncFlush, FinalBlock };

class BlockDeflater {
public:
    BlockDeflater();
    ~BlockDeflater();
    BlockDeflater(const BlockDeflater&) = delete;
    BlockDeflater& operator=(const BlockDeflater&) = delete;

    // Writes the deflated block to the start of `output`, which grows when too small but
    // never shrinks, and returns its size. The dictionary is at most the 32 KiB before
    // the block; the block is under 4 GiB.
    [[nodiscard]] std::size_t Deflate(std::string_view dictionary, std::string_view block,
                                      DeflateBlockEnd end, std::vector<char>& output);
    // As Deflate with the blocks this deflater deflated since its last final block as the
    // dictionary, which gives the same bytes without priming a fresh stream: for a caller
    // that deflates every block of a stream itself, in order.
    [[nodiscard]] std::size_t Continue(std::string_view block, DeflateBlockEnd end,
                                       std::vector<char>& output);

private:
    std::size_t Run(std::string_view block, DeflateBlockEnd end, std::vector<char>& output);

    z_stream stream_{};
    bool ended_ = false;  // the last block was a final one: the stream starts afresh
};

}  // namespace data_internal
