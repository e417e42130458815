#pragma once
// Passes a stream on unchanged, or decompressed when it is a "##SC001" compressed file
// (its first 8 bytes are the signature and it is at least 12 bytes long). The first 12
// bytes are held back until it can tell. The downstream is not owned and must be set
// before Start. One remover handles one stream on one thread.

#include <array>
#include <cstddef>

#include "data/archive/compressed_file_format.h"
#include "data/codecs/zlib_filter.h"
#include "foundation/pipeline/byte_pipeline.h"

class CompressionRemover : public DataReceiver {
public:
    CompressionRemover& SetReceiver(DataReceiver* downstream) {
        downstream_ = downstream;
        return *this;
    }

    // The downstream is started once the first 12 bytes have been seen (or at Finish).
    void Start() override { peeked_ = 0; }
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override;

private:
    DataReceiver* downstream_ = nullptr;
    std::array<char, kCompressedFileHeaderSize> peek_{};
    std::size_t peeked_ = 0;
    ZlibDecompressingDataMaker maker_;
};
