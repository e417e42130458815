#pragma once
// Base64 text filters (RFC 4648 alphabet, no line breaks written). The encoder pads
// with "=" at Flush; the decoder skips every byte outside the alphabet (line breaks,
// "=", anything else) and drops leftover bits. A filter serves one stream on one thread.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/pipeline/byte_pipeline.h"

class Base64Encoder : public DataFilter {
public:
    void Filter(ConstByteRange& input, ByteRange& output) override;
    bool IsFlushed() override { return bitCount_ == 0; }
    // Writes the last characters and padding; throws DataOverflow when they do not fit.
    void Flush(ByteRange& output) override;

private:
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
};

class Base64Decoder : public DataFilter {
public:
    // Returns as soon as a written byte fills the output, leaving the rest of the input.
    void Filter(ConstByteRange& input, ByteRange& output) override;

private:
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
};

// Base64 text of the bytes, padded, without line breaks.
std::string Base64EncodeBytes(const char* begin, const char* end);
// The decoded bytes; bytes outside the alphabet are skipped.
std::vector<char> Base64DecodeToVector(const char* begin, const char* end);
