#pragma once
// In-memory doubles for the byte pipeline's seams: a receiver that records every
// operation, a reader that hands out its bytes a few at a time, and the chunk sizes
// with which stream code is fed (1, 7, 4096 bytes and all at once).
// Header-only: the test binaries that use it already link the pipeline.

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "foundation/byte_pipeline.h"

namespace testing_support {

inline constexpr std::size_t kWholeInput = std::numeric_limits<std::size_t>::max();
inline constexpr std::array<std::size_t, 4> kChunkSizes = {1, 7, 4096, kWholeInput};

// Records the stream as "S", "R<n>" per Receive and "F", and keeps the bytes.
class RecordingReceiver : public DataReceiver {
public:
    void Start() override { events += "S "; }
    void Receive(const char* begin, const char* end) override {
        events += "R" + std::to_string(end - begin) + " ";
        bytes.append(begin, end);
    }
    void Finish() override { events += "F"; }

    std::string events;
    std::string bytes;
};

// Delivers the bytes as one stream in Receive calls of at most chunkSize bytes.
inline void ReceiveInChunks(DataReceiver& receiver, std::string_view bytes, std::size_t chunkSize) {
    receiver.Start();
    for (std::size_t at = 0; at < bytes.size(); at += std::min(chunkSize, bytes.size() - at)) {
        std::size_t count = std::min(chunkSize, bytes.size() - at);
        receiver.Receive(bytes.data() + at, bytes.data() + at + count);
    }
    receiver.Finish();
}

// A reader over a copy of the bytes whose ReadSome gives at most chunkSize bytes.
class ChunkedReader : public DataReader {
public:
    ChunkedReader(std::string bytes, std::size_t chunkSize)
        : bytes_(std::move(bytes)), chunkSize_(chunkSize) {}

    void Rewind() override { at_ = 0; }
    bool AtEnd() override { return at_ >= bytes_.size(); }
    void ReadSome(ByteRange& output) override {
        std::size_t count = std::min({chunkSize_, output.Size(), bytes_.size() - at_});
        std::copy_n(bytes_.data() + at_, count, output.current);
        output.current += count;
        at_ += count;
    }
    std::size_t Position() const { return at_; }

private:
    std::string bytes_;
    std::size_t chunkSize_;
    std::size_t at_ = 0;
};

}  // namespace testing_support
