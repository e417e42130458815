#include "data/codecs/compressed_utf8_string.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "data/codecs/zlib_filter.h"
#include "foundation/log/requirement.h"

struct CompressedUTF8String::Buffer {
    std::atomic<std::int32_t> references{1};
    std::uint32_t uncompressedSize = 0;  // 0 while the data are plain
    std::uint32_t storedSize = 0;
    std::unique_ptr<char[]> data;
};

namespace {

using Buffer = CompressedUTF8String::Buffer;

// Keeps reads and the compression of one buffer apart. A waiter sleeps until some
// buffer is released and then looks again under the same mutex, so no release is missed.
class CompressionLock {
public:
    void Acquire(const Buffer* buffer) {
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait(lock, [&] { return locked_.count(buffer) == 0; });
        locked_.insert(buffer);
    }
    void Release(const Buffer* buffer) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            locked_.erase(buffer);
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::set<const Buffer*> locked_;
};

CompressionLock& GetCompressionLock() {
    static CompressionLock lock;
    return lock;
}

// Holds the lock of one buffer for its lifetime.
class LockedBuffer {
public:
    explicit LockedBuffer(const Buffer* buffer) : buffer_(buffer) {
        GetCompressionLock().Acquire(buffer);
    }
    ~LockedBuffer() { GetCompressionLock().Release(buffer_); }
    LockedBuffer(const LockedBuffer&) = delete;
    LockedBuffer& operator=(const LockedBuffer&) = delete;

private:
    const Buffer* buffer_;
};

// zlib's smallest window and its default, the largest (512 bytes and 32 KiB).
constexpr int kSmallestWindowBits = 9;
constexpr int kLargestWindowBits = MAX_WBITS;
// Deflate keeps this much look-ahead out of its window (zlib's MIN_LOOKAHEAD).
constexpr std::uint32_t kLookahead = 262;
// deflateInit's memory level, which goes with the largest window.
constexpr int kDefaultMemoryLevel = 8;

// The smallest window that reaches back over the whole text, so that it finds every match
// the default window would.
int WindowBitsFor(std::uint32_t size) {
    int bits = kSmallestWindowBits;
    while (bits < kLargestWindowBits && (std::uint32_t{1} << bits) - kLookahead < size) ++bits;
    return bits;
}

// A deflate stream at the default level whose window and memory level fit texts up to
// its window: the hash table that every reset clears is a few KiB for short texts rather
// than 64 KiB, and the symbol buffer still holds the whole text, so it makes one block.
// Only this file inflates the result (uncompress reads any window size).
class SizedDeflateStream {
public:
    explicit SizedDeflateStream(int windowBits) {
        const int memoryLevel = std::min(windowBits - 6, kDefaultMemoryLevel);
        const int status = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits,
                                        memoryLevel, Z_DEFAULT_STRATEGY);
        if (status != Z_OK) throw ZlibInitError(zError(status));
    }
    ~SizedDeflateStream() { deflateEnd(&stream_); }
    SizedDeflateStream(const SizedDeflateStream&) = delete;
    SizedDeflateStream& operator=(const SizedDeflateStream&) = delete;

    // The zlib form of the bytes in `output`, which is resized to hold it.
    std::string_view Deflate(const char* data, std::uint32_t size, std::vector<char>& output) {
        deflateReset(&stream_);
        output.resize(deflateBound(&stream_, size));
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream_.avail_in = size;
        stream_.next_out = reinterpret_cast<Bytef*>(output.data());
        stream_.avail_out = static_cast<uInt>(output.size());
        const int status = deflate(&stream_, Z_FINISH);
        if (status != Z_STREAM_END) throw ZlibError(ZlibFailureText(stream_, status));
        return std::string_view(output.data(), stream_.total_out);
    }

private:
    z_stream stream_{};
};

// One deflate stream per window size and thread, made on first use and reset between
// texts: setting a stream up costs far more than compressing the short texts most values
// hold. The output buffer is kept too.
class ThreadDeflater {
public:
    // The zlib form of the bytes, valid until the next call on this thread.
    std::string_view Deflate(const char* data, std::uint32_t size) {
        const int windowBits = WindowBitsFor(size);
        std::unique_ptr<SizedDeflateStream>& stream = streams_[windowBits - kSmallestWindowBits];
        if (!stream) stream = std::make_unique<SizedDeflateStream>(windowBits);
        return stream->Deflate(data, size, output_);
    }

private:
    std::array<std::unique_ptr<SizedDeflateStream>, kLargestWindowBits - kSmallestWindowBits + 1>
        streams_;
    std::vector<char> output_;
};

// Replaces the plain data of a buffer that no other thread can see yet by their zlib
// form when that is smaller. Such a buffer needs no lock: taking the process-wide one
// would make threads that build texts side by side queue on it.
void CompressUnshared(Buffer& buffer) {
    if (buffer.uncompressedSize != 0 || buffer.storedSize == 0) return;
    thread_local ThreadDeflater deflater;
    const std::string_view compressed = deflater.Deflate(buffer.data.get(), buffer.storedSize);
    if (compressed.size() >= buffer.storedSize) return;
    auto data = std::make_unique<char[]>(compressed.size());
    std::copy(compressed.begin(), compressed.end(), data.get());
    buffer.uncompressedSize = buffer.storedSize;
    buffer.storedSize = static_cast<std::uint32_t>(compressed.size());
    buffer.data = std::move(data);
}

void Release(Buffer* buffer) {
    if (buffer->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete buffer;
}

}  // namespace

CompressedUTF8String::CompressedUTF8String() : buffer_(new Buffer) {}

CompressedUTF8String::CompressedUTF8String(std::string_view text) : buffer_(new Buffer) {
    std::unique_ptr<Buffer> owner(buffer_);
    FERRIO_REQUIRE(text.size() <= std::numeric_limits<std::uint32_t>::max());
    if (!text.empty()) {
        buffer_->data = std::make_unique<char[]>(text.size());
        text.copy(buffer_->data.get(), text.size());
        buffer_->storedSize = static_cast<std::uint32_t>(text.size());
    }
    CompressUnshared(*buffer_);
    owner.release();
}

CompressedUTF8String::CompressedUTF8String(const CompressedUTF8String& other)
    : buffer_(other.buffer_) {
    buffer_->references.fetch_add(1, std::memory_order_relaxed);
}

CompressedUTF8String& CompressedUTF8String::operator=(const CompressedUTF8String& other) {
    other.buffer_->references.fetch_add(1, std::memory_order_relaxed);
    Release(buffer_);
    buffer_ = other.buffer_;
    return *this;
}

CompressedUTF8String::~CompressedUTF8String() { Release(buffer_); }

std::string CompressedUTF8String::GetText() const {
    LockedBuffer locked(buffer_);
    if (buffer_->storedSize == 0) return std::string();
    if (buffer_->uncompressedSize == 0)
        return std::string(buffer_->data.get(), buffer_->storedSize);
    std::string text(buffer_->uncompressedSize, '\0');
    uLongf size = buffer_->uncompressedSize;
    int result =
        uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                   reinterpret_cast<const Bytef*>(buffer_->data.get()), buffer_->storedSize);
    if (result != Z_OK || size != buffer_->uncompressedSize)
        throw CompressedUTF8StringDecompressionFailure();
    return text;
}

std::uint32_t CompressedUTF8String::GetStoredSize() const {
    LockedBuffer locked(buffer_);
    return buffer_->storedSize + 4;
}

bool CompressedUTF8String::IsEmpty() const {
    LockedBuffer locked(buffer_);
    return buffer_->uncompressedSize == 0 && buffer_->storedSize == 0;
}
