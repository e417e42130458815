#pragma once
// In-memory doubles for the byte pipeline's seams: a receiver that records every
// operation and a reader that hands out its bytes a few at a time; the chunked feeding
// comes from chunked_feed.h.
// Header-only: the test binaries that use it already link the pipeline.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"
#include "testing/chunked_feed.h"

namespace testing_support {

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
