#pragma once
// Drives a DataFilter the way the byte pipeline does, with the input cut into chunks
// of a chosen size and fresh output blocks of a chosen size, so that codec tests can
// prove that state carried across calls gives the same bytes as one call.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/byte_pipeline.h"
#include "testing/chunked_feed.h"

namespace testing_support {

// The chunk sizes every codec test feeds: 1 byte, 7, 4096 and the whole input at once (0),
// as FeedInChunks takes them.
inline constexpr std::array<std::size_t, 4> kCodecChunkSizes = {1, 7, 4096, 0};

// Feeds `input` in chunks of `chunk` bytes (0: all at once), giving the filter fresh output blocks of
// `block` bytes while input remains, then flushes it; returns everything produced.
inline std::string RunFilterInChunks(DataFilter& filter, std::string_view input, std::size_t chunk,
                                     std::size_t block = 1024) {
    std::string out;
    std::string buffer(block, '\0');
    if (chunk == 0) chunk = input.size();
    std::size_t offset = 0;
    while (offset < input.size()) {
        std::size_t size = std::min(chunk, input.size() - offset);
        ConstByteRange in(input.data() + offset, input.data() + offset + size);
        while (!in.IsEmpty()) {
            ByteRange o(buffer.data(), buffer.data() + buffer.size());
            filter.Filter(in, o);
            out.append(buffer.data(), o.current);
        }
        offset += size;
    }
    while (!filter.IsFlushed()) {
        ByteRange o(buffer.data(), buffer.data() + buffer.size());
        filter.Flush(o);
        out.append(buffer.data(), o.current);
    }
    return out;
}

// Records a stream: its bytes, how many Start and Finish calls arrived, and the size
// of the largest Receive.
class CollectingReceiver : public DataReceiver {
public:
    void Start() override { ++starts; }
    void Receive(const char* begin, const char* end) override {
        bytes.append(begin, end);
        largestPiece = std::max(largestPiece, static_cast<std::size_t>(end - begin));
    }
    using DataReceiver::Receive;
    void Finish() override { ++finishes; }

    std::string bytes;
    int starts = 0;
    int finishes = 0;
    std::size_t largestPiece = 0;
};

// A reader over a copy of a text that hands out at most `chunk` bytes (0: no limit) per
// ReadSome.
class ChunkedStringReader : public DataReader {
public:
    ChunkedStringReader(std::string text, std::size_t chunk)
        : text_(std::move(text)), chunk_(chunk == 0 ? text_.size() + 1 : chunk) {}
    void Rewind() override { offset_ = 0; }
    bool AtEnd() override { return offset_ >= text_.size(); }
    void ReadSome(ByteRange& output) override {
        std::size_t count = std::min({chunk_, output.Size(), text_.size() - offset_});
        std::copy_n(text_.data() + offset_, count, output.current);
        output.current += count;
        offset_ += count;
    }
    std::size_t Offset() const { return offset_; }

private:
    std::string text_;
    std::size_t chunk_;
    std::size_t offset_ = 0;
};

// Reads everything the reader holds with reads of at most `block` bytes.
inline std::string ReadAll(DataReader& reader, std::size_t block = 4096) {
    std::string out;
    std::string buffer(block, '\0');
    while (reader.HasMore()) {
        ByteRange o(buffer.data(), buffer.data() + buffer.size());
        reader.ReadSome(o);
        out.append(buffer.data(), o.current);
    }
    return out;
}

}  // namespace testing_support
