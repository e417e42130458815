#pragma once
// A receiver that writes each stream into an open file from a start position, and
// flushes the file to disk at Finish. Borrows the file, which must outlive the sink.
// Write and flush failures are the file layer's FileIOError subclasses.

#include <cstdint>

#include "data/files/file_writer.h"
#include "foundation/pipeline/byte_pipeline.h"

class FileDataSink : public DataReceiver {
public:
    FileDataSink() = default;
    FileDataSink(WindowsPlatform::FileWritingPath& file, std::uint64_t startPosition) {
        Attach(file, startPosition);
    }
    FileDataSink& Attach(WindowsPlatform::FileWritingPath& file, std::uint64_t startPosition);

    // Every stream starts at the start position again.
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

private:
    WindowsPlatform::FileWritingPath* file_ = nullptr;
    std::uint64_t startPosition_ = 0;
    FileWriter writer_;
};
