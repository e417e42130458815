/*
 * Decompresses a whole in-memory zlib stream through a fixed block, then cleans up before judging
 * the outcome, so both final throws happen after zlib's state is released.
 */
#include "testing/zlib_inflate.h"

#include <zlib.h>

#include <stdexcept>

namespace testing_support {

std::string ZlibInflate(std::string_view zlibStream) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw std::runtime_error("inflateInit failed");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zlibStream.data()));
    stream.avail_in = static_cast<uInt>(zlibStream.size());
    std::string output;
    char block[65536];
    int result = Z_OK;
    // 100000 bytes of output take two passes, 65536 then 34464. Input cut short ends the loop too,
    // since inflate returns Z_BUF_ERROR once it can make no progress.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(block);
        stream.avail_out = sizeof block;
        result = inflate(&stream, Z_NO_FLUSH);
        output.append(block, sizeof block - stream.avail_out);
    }
    const std::string message = stream.msg != nullptr ? stream.msg : zError(result);
    const uInt left = stream.avail_in;
    inflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib inflate failed: " + message);
    if (left != 0) throw std::runtime_error("bytes follow the zlib stream");
    return output;
}

}  // namespace testing_support
