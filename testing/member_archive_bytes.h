#pragma once
// Member archives byte by byte, for tests that build archives or expect them: plain
// member records, the end record, and the "##SC001" form of plain bytes. Header-only,
// for test binaries that link the data library.

#include <string>

#include "data/archive/compressed_file_writer.h"
#include "data/pipeline/data_pipeline.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace testing_support {

// The time every record made here carries.
inline const std::string kArchiveRecordTimeText = "Tue, 15 Dec 2026 08:20:43 +0000";
inline const std::string kArchiveEnd("_\0", 2);

// A plain member record with its content and a 32-bit size; a name ending in "/" is a
// folder. mark: a byte before the record, 0 for none.
inline std::string ArchiveRecord(const std::string& name, const std::string& content = "",
                                 char mark = 0) {
    std::string record;
    if (mark) record.push_back(mark);
    record += '_';
    record.push_back(static_cast<char>(name.size() + 1));
    record += name;
    record.push_back('\0');
    record.push_back(static_cast<char>(kArchiveRecordTimeText.size()));
    record += kArchiveRecordTimeText;
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<char>(content.size() >> (8 * i)));
    return record + content;
}

// The plain bytes as CompressedFileWriter writes them.
inline std::string CompressedArchiveBytes(const std::string& plain) {
    ScratchDirectory scratch;
    const FileLocation location(scratch.Join("compressed"));
    {
        WindowsPlatform::FileWritingPath file(location,
                                              WindowsPlatform::FileWritingPath::Mode::CreateAlways);
        CompressedFileWriter writer;
        writer.AttachFile(file, 0, WriteDurability::WorkingFile);
        ReceiveAllData(writer, plain);
    }
    return ReadBytes(location.GetText());
}

}  // namespace testing_support
