#include "data/codecs/internal/block_deflater.h"

#include <algorithm>

#include "data/codecs/zlib_filter.h"

namespace data_internal {

namespace {

// A 15-bit window without a wrapper: the caller frames all blocks as one zlib stream.
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;  // zlib's default
// deflateBound covers a stream ended by Z_FINISH; a sync flush adds an empty stored
// block (at most 5 bytes), and zlib asks for more than 6 bytes of room when flushing.
constexpr std::size_t kFlushRoom = 16;

Bytef* Bytes(const char* bytes) { return reinterpret_cast<Bytef*>(const_cast<char*>(bytes)); }

}  // namespace

BlockDeflater::BlockDeflater() {
    const int status = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits,
                                    kMemoryLevel, Z_DEFAULT_STRATEGY);
    if (status != Z_OK) throw ZlibInitError(ZlibFailureText(stream_, status));
}

BlockDeflater::~BlockDeflater() { deflateEnd(&stream_); }

std::size_t BlockDeflater::Deflate(std::string_view dictionary, std::string_view block,
                                   DeflateBlockEnd end, std::vector<char>& output) {
    int status = deflateReset(&stream_);
    if (status == Z_OK && !dictionary.empty()) {
        status = deflateSetDictionary(&stream_, Bytes(dictionary.data()),
                                      static_cast<uInt>(dictionary.size()));
    }
    if (status != Z_OK) throw ZlibError(ZlibFailureText(stream_, status));
    return Run(block, end, output);
}

std::size_t BlockDeflater::Continue(std::string_view block, DeflateBlockEnd end,
                                    std::vector<char>& output) {
    if (ended_) {
        const int status = deflateReset(&stream_);
        if (status != Z_OK) throw ZlibError(ZlibFailureText(stream_, status));
    }
    return Run(block, end, output);
}

std::size_t BlockDeflater::Run(std::string_view block, DeflateBlockEnd end,
                               std::vector<char>& output) {
    ended_ = end == DeflateBlockEnd::FinalBlock;
    // Growing only: a vector's resize fills every added byte, which would cost as much
    // as a copy of the block each time a small piece came before.
    output.resize(std::max(output.size(), deflateBound(&stream_, block.size()) + kFlushRoom));
    stream_.next_in = Bytes(block.data());
    stream_.avail_in = static_cast<uInt>(block.size());
    const int flush = ended_ ? Z_FINISH : Z_SYNC_FLUSH;
    std::size_t written = 0;
    // zlib promises no bound for a sync flush, so the output grows if it fills up.
    for (;;) {
        stream_.next_out = reinterpret_cast<Bytef*>(output.data() + written);
        stream_.avail_out = static_cast<uInt>(output.size() - written);
        const int status = deflate(&stream_, flush);
        if (status != Z_OK && status != Z_STREAM_END) {
            throw ZlibError(ZlibFailureText(stream_, status));
        }
        written = output.size() - stream_.avail_out;
        if (stream_.avail_out != 0) break;
        output.resize(output.size() * 2);
    }
    return written;
}

}  // namespace data_internal
