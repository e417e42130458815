#pragma once
// Writes a member archive (docs/member_archive.md) into an output receiver that it
// starts at once and finishes at Finish. Members are written in the order added; a
// member's failure is raised before any of its bytes is written. The output is not
// owned. One writer writes one archive on one thread.

#include <cstdint>
#include <string_view>

#include "data/archive_format.h"
#include "data/data_appenders.h"
#include "foundation/byte_pipeline.h"
#include "foundation/date_time.h"

class ArchiveWriter {
public:
    // sizeLimit: kArchiveSizeLimit32 for the archives Ferrio writes.
    ArchiveWriter(DataReceiver& output, std::uint64_t sizeLimit);
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Writes the member "name/" with size 0.
    void AddDirectory(std::string_view name, TimeInterval time);
    // Writes a member record up to its size field and returns the receiver into which
    // the caller writes exactly `size` content bytes as one stream (its Start and Finish
    // do not reach the archive).
    DataReceiver& AddFileHeader(std::string_view name, TimeInterval time, std::uint64_t size);
    // Writes the end record and finishes the output.
    void Finish();

private:
    void WriteRecord(std::string_view name, bool directory, TimeInterval time, std::uint64_t size);

    DataReceiver* output_;
    std::uint64_t sizeLimit_;
    DataAppender content_;
};
