/*
 * Passes incoming bytes through a compressor into a downstream receiver in pieces of at most 1024
 * bytes, while a checksum runs over the same bytes before compression. Start needs a downstream
 * and has to precede Receive; Finish drains what the compressor still holds before it closes the
 * downstream.
 */
#include "data/compressed_file_writer.h"

#include "data/file_writer.h"
#include "foundation/requirement.h"

namespace {
constexpr std::size_t kBlockSize = 1024;
}

CompressedFileWriter& CompressedFileWriter::AttachFile(WindowsPlatform::FileWritingPath& file,
                                                       std::uint64_t start) {
    sink_.Attach(file, start);
    downstream_ = &sink_;
    file_ = &file;
    start_ = start;
    return *this;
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
    // One block may not hold all the remaining output, so flushing repeats until the compressor
    // reports itself flushed.
    while (!compressor_.IsFlushed()) {
        ByteRange output(block, block + kBlockSize);
        compressor_.Flush(output);
        downstream_->Receive(block, output.current);
    }
    if (file_ != nullptr) {
        // The register is inverted and stored high byte first: a crc of 0x12345678 becomes 12 34
        // 56 78.
        const std::uint32_t crc = ~checksum_.GetRegister();
        const char bytes[4] = {static_cast<char>(crc >> 24), static_cast<char>(crc >> 16),
                               static_cast<char>(crc >> 8), static_cast<char>(crc)};
        FileWriter(*file_, start_ + kCompressedFileChecksumOffset).Write(bytes, bytes + 4);
    }
    downstream_->Finish();
}
