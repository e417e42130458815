#pragma once
// Writes one "##SC001" compressed file (docs/compressed_file.md) from the uncompressed
// bytes it receives: signature and a zero checksum at Start, zlib blocks as data
// arrives, the checksum patched in at Finish when a file is attached. The downstream is
// not owned. One writer writes one file on one thread; it cannot be restarted.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "data/archive/compressed_file_format.h"
#include "data/codecs/checksum_receiver.h"
#include "data/codecs/zlib_filter.h"
#include "data/files/file_data_sink.h"
#include "data/files/file_paths.h"
#include "foundation/pipeline/byte_pipeline.h"

class CompressedFileWriter : public DataReceiver {
public:
    CompressedFileWriter();
    CompressedFileWriter(const CompressedFileWriter&) = delete;
    CompressedFileWriter& operator=(const CompressedFileWriter&) = delete;

    // Writes into the file from `start` (Ferrio always writes from 0), flushes it to disk
    // at Finish and patches the checksum in. The file is not owned.
    CompressedFileWriter& AttachFile(WindowsPlatform::FileWritingPath& file, std::uint64_t start);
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
    // Compressed output reaches the downstream in blocks of this size, so that a file
    // sink makes one write call per 64 KiB rather than per kilobyte.
    static constexpr std::size_t kBlockSize = 65536;
    void Deliver();

    DataReceiver* downstream_ = nullptr;
    std::unique_ptr<char[]> block_;
    std::size_t used_ = 0;
    WindowsPlatform::FileWritingPath* file_ = nullptr;
    std::uint64_t start_ = 0;
    FileDataSink sink_;
    ZlibCompressor compressor_;
    ChecksumReceiver checksum_;
};
