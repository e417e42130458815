#pragma once
// Writes a member archive (docs/member_archive.md) into an open file positioned at its
// start: compressed ("##SC001", the form Ferrio writes) or plain. Members are written
// in the order added; a member's failure is raised before any of its bytes is written.
// The file is not owned; the caller closes it after Finish. One writer, one thread.
// A plain archive on a RAM disk may copy its file members side by side (ContentCopies):
// AddPath then writes the member's record, gives its bytes their place and leaves the
// copy to helper threads (MappedFileCopies), so that the copying spreads over the cores;
// a failure of such a copy is raised by a later AddPath or by Finish.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "data/archive/archive_format.h"
#include "data/archive/compressed_file_writer.h"
#include "data/files/file_data_sink.h"
#include "data/files/file_paths.h"
#include "data/files/mapped_file_copies.h"
#include "data/files/write_durability.h"
#include "data/pipeline/data_appenders.h"
#include "foundation/files/file_location.h"
#include "foundation/time/date_time.h"

// The archive's form: compressed ("##SC001") or plain.
enum class ArchiveForm { Compressed, Plain };
// The size limit of a member: 2^32 - 1 or 2^64 - 1.
enum class MemberSizeLimit { Bits32, Bits64 };
// Whether file members' bytes may be copied after AddPath returns: then the caller
// leaves each added file as it is until it is told the file is packed.
enum class ContentCopies { InOrder, SideBySide };

class ArchiveWriter {
public:
    // Starts the output; durability says how Finish leaves the file.
    ArchiveWriter(WindowsPlatform::FileWritingPath& file, ArchiveForm form, MemberSizeLimit limit,
                  WriteDurability durability, ContentCopies copies = ContentCopies::InOrder);
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Adds a folder, or a file with its bytes; FileItemError when nothing is there.
    // packed (may be empty) runs once the member's bytes are in the archive: before
    // AddPath returns, or on a helper thread when they are copied side by side.
    void AddPath(const FileLocation& source, std::string_view name, TimeInterval time,
                 std::function<void()> packed = {});
    // Writes the member "name/" with size 0.
    void AddDirectory(std::string_view name, TimeInterval time);
    // Writes a member record up to its size field and returns the receiver into which
    // the caller writes exactly `size` content bytes as one stream (its Start and Finish
    // do not reach the archive).
    DataReceiver& AddFileHeader(std::string_view name, TimeInterval time, std::uint64_t size);
    // Waits for the copies side by side, writes the end record and finishes the output:
    // the compressed form patches its checksum in, and a file that must survive a crash
    // is flushed to disk.
    void Finish();

private:
    enum class MemberKind { File, Directory };
    void WriteRecord(std::string_view name, MemberKind kind, TimeInterval time, std::uint64_t size);

    CompressedFileWriter compressed_;
    FileDataSink sink_;
    DataReceiver* output_;
    std::uint64_t sizeLimit_;
    DataAppender content_;
    // Null unless file members are copied side by side. Last, so that its helpers stop
    // before the rest goes.
    std::unique_ptr<MappedFileCopies> copies_;
};
