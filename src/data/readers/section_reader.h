#pragma once
// Reads at most `length` bytes of an underlying reader, which it holds by pointer and
// never reads past the section. An underlying reader that ends early ends the section.

#include <cstdint>

#include "foundation/pipeline/byte_pipeline.h"

class SectionReader : public DataReader {
public:
    SectionReader(DataReader& underlying, std::uint64_t length)
        : underlying_(&underlying), length_(length), remaining_(length) {}

    // Rewinds the underlying reader and the section with it.
    void Rewind() override;
    bool AtEnd() override { return remaining_ == 0 || underlying_->AtEnd(); }
    void ReadSome(ByteRange& output) override;

private:
    DataReader* underlying_;
    std::uint64_t length_;
    std::uint64_t remaining_;
};
