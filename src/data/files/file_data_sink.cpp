/*
 * Passes a stream on to a FileWriter, which Start points at the attached file's start position; a
 * file must therefore be attached before Start, and Start must come before Receive.
 */
#include "data/files/file_data_sink.h"

#include "foundation/log/requirement.h"

FileDataSink& FileDataSink::Attach(WindowsPlatform::FileWritingPath& file,
                                   std::uint64_t startPosition, WriteDurability durability) {
    file_ = &file;
    startPosition_ = startPosition;
    durability_ = durability;
    return *this;
}

void FileDataSink::Start() {
    FERRIO_REQUIRE(file_ != nullptr);
    writer_.Reset(*file_, startPosition_);
}

void FileDataSink::Receive(const char* begin, const char* end) { writer_.Write(begin, end); }

void FileDataSink::Finish() {
    FERRIO_REQUIRE(file_ != nullptr);
    FinishWrite(*file_, durability_);
}
