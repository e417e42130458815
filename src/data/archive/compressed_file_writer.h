#pragma once
// Writes one "##SC001" compressed file (docs/compressed_file.md) from the uncompressed
// bytes it receives: signature and a zero checksum at Start, zlib blocks as data
// arrives, the checksum patched in at Finish when a file is attached. The downstream is
// not owned. One writer writes one file on one thread, which alone calls the downstream;
// the compression runs on worker threads of its own (ParallelZlibCompressor), which
// destroying the writer stops, also after a failure. It cannot be restarted.

#include <cstdint>

#include "data/archive/compressed_file_format.h"
#include "data/codecs/checksum_receiver.h"
#include "data/codecs/parallel_zlib_compressor.h"
#include "data/files/file_data_sink.h"
#include "data/files/file_paths.h"
#include "data/files/write_durability.h"
#include "foundation/pipeline/byte_pipeline.h"

class CompressedFileWriter : public DataReceiver {
public:
    // Compresses on every core the calling thread may use.
    CompressedFileWriter();
    // Compresses on `workers` threads; with 1, on the calling thread alone.
    explicit CompressedFileWriter(unsigned workers);
    CompressedFileWriter(const CompressedFileWriter&) = delete;
    CompressedFileWriter& operator=(const CompressedFileWriter&) = delete;

    // Writes into the file from `start` (Ferrio always writes from 0), patches the checksum
    // in at Finish and then finishes the write as durability says. The file is not owned.
    CompressedFileWriter& AttachFile(WindowsPlatform::FileWritingPath& file, std::uint64_t start,
                                     WriteDurability durability);
    // Writes into a receiver that is not a file: the checksum field stays 00 00 00 00.
    CompressedFileWriter& SetReceiver(DataReceiver* downstream) {
        downstream_ = downstream;
        file_ = nullptr;
        return *this;
    }

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override;

private:
    DataReceiver* downstream_ = nullptr;
    WindowsPlatform::FileWritingPath* file_ = nullptr;
    std::uint64_t start_ = 0;
    FileDataSink sink_;
    ParallelZlibCompressor compressor_;
    ChecksumReceiver checksum_;
};
