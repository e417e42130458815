#include "data/archive/compressed_file_writer.h"

#include "data/files/file_writer.h"
#include "foundation/log/requirement.h"

CompressedFileWriter::CompressedFileWriter() : block_(std::make_unique<char[]>(kBlockSize)) {}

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
    used_ = 0;
    downstream_->Start();
    downstream_->Receive(kCompressedFileSignature);
    downstream_->Receive(std::string_view("\0\0\0\0", 4));
}

void CompressedFileWriter::Deliver() {
    if (used_ != 0) downstream_->Receive(block_.get(), block_.get() + used_);
    used_ = 0;
}

void CompressedFileWriter::Receive(const char* begin, const char* end) {
    checksum_.Receive(begin, end);
    ConstByteRange input(begin, end);
    while (!input.IsEmpty()) {
        ByteRange free(block_.get() + used_, block_.get() + kBlockSize);
        compressor_.Filter(input, free);
        used_ = static_cast<std::size_t>(free.current - block_.get());
        if (used_ == kBlockSize) Deliver();
    }
}

void CompressedFileWriter::Finish() {
    checksum_.Finish();
    while (!compressor_.IsFlushed()) {
        ByteRange free(block_.get() + used_, block_.get() + kBlockSize);
        compressor_.Flush(free);
        used_ = static_cast<std::size_t>(free.current - block_.get());
        if (used_ == kBlockSize) Deliver();
    }
    Deliver();
    if (file_ != nullptr) {
        const std::uint32_t crc = ~checksum_.GetRegister();
        const char bytes[4] = {static_cast<char>(crc >> 24), static_cast<char>(crc >> 16),
                               static_cast<char>(crc >> 8), static_cast<char>(crc)};
        FileWriter(*file_, start_ + kCompressedFileChecksumOffset).Write(bytes, bytes + 4);
    }
    downstream_->Finish();
}
