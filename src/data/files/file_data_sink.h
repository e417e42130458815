#pragma once
// A receiver that writes each stream into an open file from a start position, and at
// Finish flushes the file to disk when the write must survive a crash. Borrows the file,
// which must outlive the sink. Write and flush failures are the file layer's FileIOError
// subclasses.

#include <cstdint>

#include "data/files/file_writer.h"
#include "data/files/write_durability.h"
#include "foundation/pipeline/byte_pipeline.h"

class FileDataSink : public DataReceiver {
public:
    FileDataSink() = default;
    FileDataSink(WindowsPlatform::FileWritingPath& file, std::uint64_t startPosition,
                 WriteDurability durability) {
        Attach(file, startPosition, durability);
    }
    FileDataSink& Attach(WindowsPlatform::FileWritingPath& file, std::uint64_t startPosition,
                         WriteDurability durability);

    // Every stream starts at the start position again.
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;
    // Within a stream: FileWriter::CopyInKernel at the stream's position.
    std::uint64_t CopyInKernel(const WindowsPlatform::FileReadingPath& source,
                               std::uint64_t sourceOffset, std::uint64_t count) {
        return writer_.CopyInKernel(source, sourceOffset, count);
    }
    // Within a stream: FileWriter::SkipAhead at the stream's position.
    void SkipAhead(std::uint64_t count) { writer_.SkipAhead(count); }
    // Where the stream's next byte goes.
    std::uint64_t GetOffset() const { return writer_.GetOffset(); }

private:
    WindowsPlatform::FileWritingPath* file_ = nullptr;
    std::uint64_t startPosition_ = 0;
    WriteDurability durability_ = WriteDurability::SurvivesCrash;
    FileWriter writer_;
};
