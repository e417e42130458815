#pragma once
// zlib's deflate format as byte-pipeline links: ZlibFilter deflates or inflates one
// stream (zlib or gzip wrapper), ZlibDataMaker runs such a filter in front of a
// downstream receiver in 1024-byte blocks and ignores bytes after the stream's end.
// One object carries exactly one zlib stream and serves one thread. Any zlib status
// other than Z_OK or Z_STREAM_END throws ZlibError; the stream is then unusable.

#include <zlib.h>

#include <string>
#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"

// A failure that zlib reported, with zlib's own text of it (the stream's message, or
// the text of the status when the stream has none). The message is the class name and
// that text: "class ZlibError: incorrect header check". what() never throws.
class ZlibLibraryError : public DebuggableException {
public:
    explicit ZlibLibraryError(std::string_view zlibText) : zlibText_(zlibText) {}

    const char* what() const noexcept override;
    std::string_view GetMessageText() const noexcept override;

private:
    std::string zlibText_;
    mutable std::string message_;
};

// zlib's text of a failure: the stream's own message, which names the fault in the data,
// or the text of the status when the stream has none.
std::string_view ZlibFailureText(const z_stream& stream, int status);

// zlib refused to set up a stream (another library version or a lack of memory).
class ZlibInitError : public ZlibLibraryError {
public:
    using ZlibLibraryError::ZlibLibraryError;
};
// Corrupt or truncated compressed data, or a zlib call that could make no progress.
class ZlibError : public ZlibLibraryError {
public:
    using ZlibLibraryError::ZlibLibraryError;
};

enum class ZlibMode {
    kDeflate = 0,      // zlib wrapper, default level, 15-bit window
    kInflate = 1,      // zlib wrapper
    kGzipDeflate = 2,  // gzip wrapper, default level
    kGzipInflate = 3,  // gzip wrapper only
};

class ZlibFilter : public DataFilter {
public:
    explicit ZlibFilter(ZlibMode mode);
    ~ZlibFilter() override;
    ZlibFilter(const ZlibFilter&) = delete;
    ZlibFilter& operator=(const ZlibFilter&) = delete;

    // One deflate or inflate call without flushing.
    void Filter(ConstByteRange& input, ByteRange& output) override;
    // True once the end of the compressed stream has been written or read.
    bool IsFlushed() override { return status_ == Z_STREAM_END; }
    // One call with no input that finishes the stream; for inflate, a stream whose
    // input stopped short throws ZlibError here.
    void Flush(ByteRange& output) override;

private:
    bool Inflating() const {
        return mode_ == ZlibMode::kInflate || mode_ == ZlibMode::kGzipInflate;
    }
    void Run(const char*& input, std::size_t inputSize, ByteRange& output, int flush);

    z_stream stream_{};
    int status_ = Z_OK;
    ZlibMode mode_;
};

class ZlibDecompressor : public ZlibFilter {
public:
    ZlibDecompressor() : ZlibFilter(ZlibMode::kInflate) {}
};

class ZlibDataMaker : public DataReceiver {
public:
    explicit ZlibDataMaker(ZlibMode mode) : filter_(mode) {}
    // The downstream is not owned and must be set before Start.
    ZlibDataMaker& SetReceiver(DataReceiver* downstream) {
        downstream_ = downstream;
        return *this;
    }
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override;

private:
    ZlibFilter filter_;
    DataReceiver* downstream_ = nullptr;
};

class ZlibCompressingDataMaker : public ZlibDataMaker {
public:
    ZlibCompressingDataMaker() : ZlibDataMaker(ZlibMode::kDeflate) {}
};

class ZlibDecompressingDataMaker : public ZlibDataMaker {
public:
    ZlibDecompressingDataMaker() : ZlibDataMaker(ZlibMode::kInflate) {}
};
