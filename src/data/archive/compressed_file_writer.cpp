/*
 * Each received range goes to a checksum over the uncompressed bytes and then to the compressor,
 * which feeds the downstream. Attaching a file makes the writer's own sink that downstream.
 */
#include "data/archive/compressed_file_writer.h"

#include "data/files/file_writer.h"
#include "foundation/log/requirement.h"
#include "foundation/threads/usable_cores.h"

CompressedFileWriter::CompressedFileWriter() : CompressedFileWriter(UsableCoreCount()) {}

CompressedFileWriter::CompressedFileWriter(unsigned workers) : compressor_(workers) {}

CompressedFileWriter& CompressedFileWriter::AttachFile(WindowsPlatform::FileWritingPath& file,
                                                       std::uint64_t start,
                                                       WriteDurability durability) {
    sink_.Attach(file, start, durability);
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
    // The explicit length keeps the four zero bytes; read as a C string, the literal would be
    // empty.
    downstream_->Receive(std::string_view("\0\0\0\0", 4));
    compressor_.Start(*downstream_);
}

void CompressedFileWriter::Receive(const char* begin, const char* end) {
    checksum_.Receive(begin, end);
    compressor_.Receive(begin, end);
}

void CompressedFileWriter::Finish() {
    checksum_.Finish();
    compressor_.Finish();
    if (file_ != nullptr) {
        const std::uint32_t crc = ~checksum_.GetRegister();
        // Most significant byte first: 0x12345678 is stored as 12 34 56 78.
        const char bytes[4] = {static_cast<char>(crc >> 24), static_cast<char>(crc >> 16),
                               static_cast<char>(crc >> 8), static_cast<char>(crc)};
        // Patched before the downstream's Finish, so that the file's closing step comes after the
        // last write to it.
        FileWriter(*file_, start_ + kCompressedFileChecksumOffset).Write(bytes, bytes + 4);
    }
    downstream_->Finish();
}
