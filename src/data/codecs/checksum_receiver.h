#pragma once
// CRC-32/BZIP2 of a byte stream: polynomial 0x04C11DB7 taken most significant bit
// first, register started at 0xFFFFFFFF, checksum = ~register. This is the checksum of
// the "##SC001" compressed file (docs/compressed_file.md); it is not zlib's crc32.
// A receiver serves one stream at a time on one thread; the tables are constant.

#include <cstdint>

#include "foundation/pipeline/byte_pipeline.h"

class ChecksumReceiver : public DataReceiver {
public:
    void Start() override { register_ = 0xFFFFFFFF; }
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override {}

    // The checksum of the bytes since Start is the complement of the register.
    std::uint32_t GetRegister() const { return register_; }

private:
    std::uint32_t register_ = 0xFFFFFFFF;
};
