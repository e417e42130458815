#pragma once
// The simplest readers: one that holds nothing, and one over a memory span that it
// does not own (the caller keeps the span alive and unchanged while reading).

#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"

class EmptyDataReader : public DataReader {
public:
    void Rewind() override {}
    bool AtEnd() override { return true; }
    void ReadSome(ByteRange&) override {}
};

// The process-wide empty reader (stateless, safe from any thread).
EmptyDataReader& GetEmptyDataReader();

class ConstDataReader : public DataReader {
public:
    ConstDataReader() = default;
    ConstDataReader(const char* begin, const char* end)
        : begin_(begin), current_(begin), end_(end) {}
    explicit ConstDataReader(std::string_view bytes)
        : ConstDataReader(bytes.data(), bytes.data() + bytes.size()) {}

    void Rewind() override { current_ = begin_; }
    bool AtEnd() override { return current_ >= end_; }
    // Throws NoMoreData, consuming nothing, when fewer bytes remain than asked for.
    DataReader& ReadExactly(char* begin, char* end) override;
    void ReadSome(ByteRange& output) override;

private:
    const char* begin_ = nullptr;
    const char* current_ = nullptr;
    const char* end_ = nullptr;
};
