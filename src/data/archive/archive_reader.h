#pragma once
// Reads the member records of a member archive (docs/member_archive.md) from a reader
// positioned at a record; the caller reads or skips each member's content. Throws
// FormatError for an unknown type byte or an empty time text, NoMoreData when the
// archive is cut short. Names come back as UTF-8 (an unmarked name converted from the
// system code page, ill-formed bytes as U+FFFD) with "\" read as "/".

#include <cstdint>
#include <string>

#include "data/archive/archive_format.h"
#include "data/pipeline/format_error.h"
#include "foundation/pipeline/byte_pipeline.h"

struct ArchiveMemberHeader {
    std::string name;  // UTF-8
    std::string timeText;
    std::uint64_t size = 0;

    bool IsDirectory() const { return !name.empty() && name.back() == '/'; }
};

// Fills `member` from the next record and returns true, or returns false at the end
// record.
[[nodiscard]] bool ReadArchiveMemberHeader(DataReader& archive, ArchiveMemberHeader& member);
