#include "data/compressed_file_writer.h"

#include "foundation/requirement.h"

namespace {
constexpr std::size_t kBlockSize = 1024;
}

void CompressedFileWriter::Start() {
    FERRIO_REQUIRE(downstream_ != nullptr);
    checksum_.Start();
    downstream_->Start();
    downstream_->Receive(kCompressedFileSignature);
    downstream_->Receive(std::string_view("\0\0\0\0", 4));
}

void CompressedFileWriter::Receive(const char* begin, const char* end) {
    checksum_.Receive(begin, end);
    char block[kBlockSize];
    ConstByteRange input(begin, end);
    while (!input.IsEmpty()) {
        ByteRange output(block, block + kBlockSize);
        compressor_.Filter(input, output);
        downstream_->Receive(block, output.current);
    }
}

void CompressedFileWriter::Finish() {
    checksum_.Finish();
    char block[kBlockSize];
    while (!compressor_.IsFlushed()) {
        ByteRange output(block, block + kBlockSize);
        compressor_.Flush(output);
        downstream_->Receive(block, output.current);
    }
    downstream_->Finish();
}
