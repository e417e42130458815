/*
 * Narrows each request to the bytes left in the section, then subtracts what the underlying reader
 * delivered.
 */
#include "data/readers/section_reader.h"

void SectionReader::Rewind() {
    underlying_->Rewind();
    remaining_ = length_;
}

void SectionReader::ReadSome(ByteRange& output) {
    ByteRange limited = output;
    // With 10 bytes left and room for 64, the request shrinks to 10.
    if (remaining_ < output.Size()) limited.end = output.current + remaining_;
    char* before = limited.current;
    underlying_->ReadSome(limited);
    remaining_ -= static_cast<std::uint64_t>(limited.current - before);
    output.current = limited.current;
}
