#pragma once
// A reader that lets bytes be pushed back in front of its source (held by pointer):
// pushed-back bytes are read again before any new byte of the source, in the order
// they were pushed. The push-back buffer holds 1024 bytes.

#include <array>
#include <cstddef>

#include "foundation/pipeline/byte_pipeline.h"

// Pushed-back bytes did not fit in the free part of the buffer; nothing was stored.
class PushBackBufferOverflow : public DebuggableException {};

class PushBackDataReader : public DataReader {
public:
    static constexpr std::size_t kCapacity = 1024;

    explicit PushBackDataReader(DataReader& source) : source_(&source) {}

    void PushBack(const char* begin, const char* end);

    // Rewinds the source and forgets the pushed-back bytes.
    void Rewind() override;
    bool AtEnd() override { return !HasMore(); }
    bool HasMore() override { return filled_ != 0 || source_->HasMore(); }
    DataReader& ReadExactly(char* begin, char* end) override;
    void ReadSome(ByteRange& output) override;

private:
    // Copies up to `count` pushed-back bytes to `out` and removes them.
    std::size_t TakePushedBack(char* out, std::size_t count);

    DataReader* source_;
    std::array<char, kCapacity> buffer_{};
    std::size_t filled_ = 0;
};
