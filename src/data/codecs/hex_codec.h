#pragma once
// Hexadecimal text filters: HexEncoder writes lower-case digits, HexDecoder reads
// digits of either case in pairs. Each keeps its partial state between Filter calls,
// so text may arrive in pieces of any size. A filter serves one stream on one thread.

#include <string>

#include "foundation/pipeline/byte_pipeline.h"

// A byte that is not a hexadecimal digit, or an odd number of digits.
class InvalidHexDigit : public DebuggableException {};

class HexEncoder : public DataFilter {
public:
    void Filter(ConstByteRange& input, ByteRange& output) override;
    bool IsFlushed() override { return !hasPending_; }
    // Throws DataOverflow when a pending digit meets a full output.
    void Flush(ByteRange& output) override;

private:
    char pending_ = 0;
    bool hasPending_ = false;
};

class HexDecoder : public DataFilter {
public:
    // Throws InvalidHexDigit for any byte outside 0-9, A-F, a-f (white space included).
    void Filter(ConstByteRange& input, ByteRange& output) override;
    bool IsFlushed() override { return !hasPending_; }
    // Throws InvalidHexDigit: a pending digit means the text had an odd length.
    void Flush(ByteRange& output) override;

private:
    unsigned pending_ = 0;
    bool hasPending_ = false;
};

// Lower-case hexadecimal text of the bytes.
std::string HexEncodeBytes(const char* begin, const char* end);
// The bytes of hexadecimal text; throws InvalidHexDigit as the decoder does.
std::string DecodeHexText(const char* begin, const char* end);
