#pragma once
// The three interfaces through which every byte stream travels: a push-style consumer
// (DataReceiver), a pull-style source (DataReader) and a block transform (DataFilter),
// with the byte ranges they advance. Links built on them hold their downstream objects
// by pointer and never own them. Bytes are chars; text in them is UTF-8 unless stated.
// The contract every link keeps is in docs/byte_pipeline.md.

#include <cstddef>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

// A reader could not fill the span it was asked to fill.
class NoMoreData : public DebuggableException {};
// A filter or formatter had to write into a full output range.
class DataOverflow : public DebuggableException {};

// A (current, end) pair of pointers into memory owned by someone else. The callee
// consumes input or produces output by moving `current`; `end` never moves.
template <typename Byte>
struct BasicByteRange {
    Byte* current = nullptr;
    Byte* end = nullptr;

    BasicByteRange() = default;
    BasicByteRange(Byte* begin, Byte* finish) : current(begin), end(finish) {}

    bool IsEmpty() const { return current >= end; }
    std::size_t Size() const { return IsEmpty() ? 0 : static_cast<std::size_t>(end - current); }
};

using ByteRange = BasicByteRange<char>;             // an output range
using ConstByteRange = BasicByteRange<const char>;  // an input range

class DataWriter {
public:
    virtual DataWriter& Write(const char* begin, const char* end) = 0;
    DataWriter& Write(std::string_view bytes) {
        return Write(bytes.data(), bytes.data() + bytes.size());
    }

protected:
    ~DataWriter() = default;
};

// A stream is one Start, any number of Receive calls (an empty one is harmless) and
// one Finish. A receiver whose Start resets its state can carry another stream.
class DataReceiver : public DataWriter {
public:
    using DataWriter::Write;
    DataReceiver& Write(const char* begin, const char* end) override {
        Receive(begin, end);
        return *this;
    }
    virtual ~DataReceiver() = default;
    virtual void Start() = 0;
    virtual void Receive(const char* begin, const char* end) = 0;
    void Receive(std::string_view bytes) { Receive(bytes.data(), bytes.data() + bytes.size()); }
    virtual void Finish() = 0;
};

class DataReader {
public:
    virtual ~DataReader() = default;
    virtual void Rewind() = 0;
    virtual bool AtEnd() = 0;
    virtual bool HasMore() { return !AtEnd(); }
    // Fills the span completely or throws NoMoreData.
    virtual DataReader& ReadExactly(char* begin, char* end);
    // Reads as many bytes as are at hand (possibly none) and advances output.current.
    virtual void ReadSome(ByteRange& output) = 0;
};

// The base class is the pass-through filter: it copies as much as fits.
class DataFilter {
public:
    virtual ~DataFilter() = default;
    // Consumes from input and produces into output; may stop when output is full.
    virtual void Filter(ConstByteRange& input, ByteRange& output);
    virtual bool IsFlushed() { return true; }
    // Called with fresh output after the last input until IsFlushed().
    virtual void Flush(ByteRange& /*output*/) {}
};
