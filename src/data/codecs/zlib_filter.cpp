/*
 * Wraps zlib's streaming calls as a pipeline filter and as a receiver that filters in front of
 * another receiver. The constructor picks the setup call for the mode, Run makes the deflate or
 * inflate call and records the status, and IsFlushed reads that status to tell the loops of
 * ZlibDataMaker when to stop. A failure status leaves as an exception carrying zlib's text.
 */
#include "data/codecs/zlib_filter.h"

#include <algorithm>
#include <limits>

#include "foundation/log/requirement.h"

namespace {

constexpr std::size_t kOutputBlockSize = 1024;
constexpr int kGzipWindowBits = 31;  // a 15-bit window with the gzip wrapper

}  // namespace

// The result only borrows its text; ZlibLibraryError copies it into its own string, since the
// stream may be gone when the error is read.
std::string_view ZlibFailureText(const z_stream& stream, int status) {
    return stream.msg != nullptr ? stream.msg : zError(status);
}

std::string_view ZlibLibraryError::GetMessageText() const noexcept {
    try {
        // Rebuilt on each call, so a view from an earlier call should not be used after the next
        // one. Running out of memory falls back to the class name alone.
        message_ = TypeNameText();
        if (!zlibText_.empty()) message_.append(": ").append(zlibText_);
        return message_;
    } catch (...) {
        return TypeNameText();
    }
}

const char* ZlibLibraryError::what() const noexcept {
    // zlib's texts are ASCII, the same in the system code page; both texts end in a NUL.
    return GetMessageText().data();
}

ZlibFilter::ZlibFilter(ZlibMode mode) : mode_(mode) {
    switch (mode) {
        case ZlibMode::kDeflate:
            status_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION);
            break;
        case ZlibMode::kInflate:
            status_ = inflateInit(&stream_);
            break;
        case ZlibMode::kGzipInflate:
            status_ = inflateInit2(&stream_, kGzipWindowBits);
            break;
        case ZlibMode::kGzipDeflate:
            status_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8,
                                   Z_DEFAULT_STRATEGY);
            break;
    }
    // A throw from the constructor skips the destructor, so no End call follows a failed setup.
    if (status_ != Z_OK) throw ZlibInitError(ZlibFailureText(stream_, status_));
}

ZlibFilter::~ZlibFilter() {
    if (Inflating()) {
        inflateEnd(&stream_);
    } else {
        deflateEnd(&stream_);
    }
}

void ZlibFilter::Run(const char*& input, std::size_t inputSize, ByteRange& output, int flush) {
    // zlib counts in 32 bits; larger spans are taken in parts by the caller's loop.
    constexpr std::size_t kMax = std::numeric_limits<uInt>::max();
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
    stream_.avail_in = static_cast<uInt>(std::min(inputSize, kMax));
    stream_.next_out = reinterpret_cast<Bytef*>(output.current);
    stream_.avail_out = static_cast<uInt>(std::min(output.Size(), kMax));
    status_ = Inflating() ? inflate(&stream_, flush) : deflate(&stream_, flush);
    // Copied back before the status check, so the caller's ranges show what was used even when
    // this throws.
    input = reinterpret_cast<const char*>(stream_.next_in);
    output.current = reinterpret_cast<char*>(stream_.next_out);
    // Z_BUF_ERROR, zlib's answer to a call that can make no progress, throws too; that is how a
    // truncated stream fails in Flush.
    if (status_ != Z_OK && status_ != Z_STREAM_END)
        throw ZlibError(ZlibFailureText(stream_, status_));
}

void ZlibFilter::Filter(ConstByteRange& input, ByteRange& output) {
    Run(input.current, input.Size(), output, Z_NO_FLUSH);
}

void ZlibFilter::Flush(ByteRange& output) {
    const char* none = nullptr;
    Run(none, 0, output, Z_FINISH);
}

void ZlibDataMaker::Start() {
    FERRIO_REQUIRE(downstream_ != nullptr);
    downstream_->Start();
}

void ZlibDataMaker::Receive(const char* begin, const char* end) {
    char block[kOutputBlockSize];
    ConstByteRange input(begin, end);
    // Bytes after the end of the compressed stream are dropped.
    while (!input.IsEmpty() && !filter_.IsFlushed()) {
        ByteRange output(block, block + kOutputBlockSize);
        filter_.Filter(input, output);
        // This may be an empty piece, since deflate often takes input without writing anything
        // yet.
        downstream_->Receive(block, output.current);
    }
}

void ZlibDataMaker::Finish() {
    char block[kOutputBlockSize];
    // A deflate tail longer than 1024 bytes takes several turns; an inflated stream that already
    // ended takes none.
    while (!filter_.IsFlushed()) {
        ByteRange output(block, block + kOutputBlockSize);
        filter_.Flush(output);
        downstream_->Receive(block, output.current);
    }
    downstream_->Finish();
}
