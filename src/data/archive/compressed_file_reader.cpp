/*
 * Inflates the stream through a small look-ahead: Open fills it, and each read tops it up after
 * serving the caller, so an empty one means the data have ended. Bytes therefore leave the
 * decompressor before they are asked for, and damaged data can raise from Open or one read early.
 * The byte count starts at the 12 header bytes and includes what is held ahead.
 */
#include "data/archive/compressed_file_reader.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/requirement.h"

CompressedFileReader& CompressedFileReader::Open(DataReader& source) {
    source_ = &source;
    char header[kCompressedFileHeaderSize];
    source.ReadExactly(header, header + kCompressedFileSignature.size());
    if (std::string_view(header, kCompressedFileSignature.size()) != kCompressedFileSignature) {
        throw FileStartingBytesNotRecognized();
    }
    source.ReadExactly(header + kCompressedFileSignature.size(),
                       header + kCompressedFileHeaderSize);
    count_ = kCompressedFileHeaderSize;
    decompressor_.emplace();
    input_ = ConstByteRange();
    lookAhead_.cursor = lookAhead_.start;
    FillLookAhead();
    return *this;
}

CompressedFileReader& CompressedFileReader::OpenFile(WindowsPlatform::FileReadingPath& file) {
    // source_ goes on pointing at this reader after the call, so it has to be a member.
    fileReader_.SetUp(file, 0);
    return Open(fileReader_);
}

void CompressedFileReader::Rewind() {
    FERRIO_REQUIRE(source_ != nullptr);
    source_->Rewind();
    Open(*source_);
}

void CompressedFileReader::Fill(ByteRange& target) {
    // Stops once the zlib stream has ended, so bytes after it in the source are ignored.
    while (!target.IsEmpty() && !decompressor_->IsFlushed()) {
        if (input_.IsEmpty() && !source_->AtEnd()) {
            ByteRange read(inputBuffer_.data(), inputBuffer_.data() + kInputSize);
            source_->ReadSome(read);
            input_ = ConstByteRange(inputBuffer_.data(), read.current);
        }
        char* before = target.current;
        decompressor_->Filter(input_, target);
        // With the source at its end, only a finishing call can tell a complete stream
        // from a truncated one (ZlibError).
        if (source_->AtEnd() && !decompressor_->IsFlushed() && !target.IsEmpty()) {
            decompressor_->Flush(target);
        }
        count_ += static_cast<std::uint64_t>(target.current - before);
    }
}

void CompressedFileReader::FillLookAhead() {
    ByteRange free(lookAhead_.cursor, lookAhead_.capacityEnd);
    Fill(free);
    lookAhead_.cursor = free.current;
}

void CompressedFileReader::ReadSome(ByteRange& output) {
    if (limit_ != 0 && count_ > limit_) throw UntrustedByteLimitExceeded();
    // Bytes held ahead come first in the stream; the rest is inflated straight into the output. A
    // 1500-byte read with 1024 held copies 1024 and inflates 476.
    std::size_t copied =
        std::min(static_cast<std::size_t>(lookAhead_.cursor - lookAhead_.start), output.Size());
    std::memcpy(output.current, lookAhead_.start, copied);
    output.current += copied;
    Fill(output);
    DiscardLeadingBytes(lookAhead_, copied);
    FillLookAhead();
}
