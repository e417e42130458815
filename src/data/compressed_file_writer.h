#pragma once
// Writes one "##SC001" compressed file (docs/compressed_file.md) from the uncompressed
// bytes it receives: signature and a zero checksum at Start, zlib blocks as data
// arrives, the checksum patched in at Finish when a file is attached. The downstream is
// not owned. One writer writes one file on one thread; it cannot be restarted.

#include "data/checksum_receiver.h"
#include "data/compressed_file_format.h"
#include "data/zlib_filter.h"
#include "foundation/byte_pipeline.h"

class CompressedFileWriter : public DataReceiver {
public:
    // Writes into a receiver that is not a file: the checksum field stays 00 00 00 00.
    CompressedFileWriter& SetReceiver(DataReceiver* downstream) {
        downstream_ = downstream;
        return *this;
    }

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override;

private:
    DataReceiver* downstream_ = nullptr;
    ZlibCompressor compressor_;
    ChecksumReceiver checksum_;
};
