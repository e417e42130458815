#pragma once
// Recreating the members of a member archive (docs/member_archive.md) under a target
// folder, in archive order. Every member lands inside the target folder, whatever its
// name. Each file's location is opened for writing first, then the file is written under
// a temporary name and moved into place only when all its bytes arrived, so a cut or
// corrupt archive leaves no half-written member under its final name and no temporary
// file. File times are restored rounded down to even seconds; a time that cannot be set
// is left. Errors: FormatError, NoMoreData, ZlibError, UntrustedByteLimitExceeded (its
// subclass DeclaredBytesPastLimit for a member refused by its declared size before any
// of its bytes is written), StopRequest (checked at every block of a member's content;
// the member being written is left out), IllegalFileName and the file layer's
// FileIOError subclasses (DirectoryNotFoundError for a file whose folder is missing,
// FilePermissionError for a folder or a read-only file in its place); members extracted
// before the failure stay, except when the byte limit is exceeded: then the files and
// folders that the extraction made are removed again (a file that it overwrote keeps its
// new contents). A MemberContentCheck, when given, sees every file member's content as
// it is written, and what it throws fails the extraction before that member takes its
// name.

#include <cstdint>

#include "data/archive/compressed_file_format.h"
#include "data/archive/made_entries.h"
#include "data/archive/member_content_check.h"
#include "data/files/write_durability.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/progress/interruptor.h"

// Reads one archive, plain or in the "##SC001" compressed form, from the source. The
// byte limit (0: none) applies to the compressed form's decompressed bytes: a member whose
// declared size would take them past it is refused from its record, and bytes past it
// are refused as they are read. Every file is written as durability says.
void ExtractArchive(DataReader& source, const FileLocation& target, std::uint64_t byteLimit,
                    WriteDurability durability, MemberContentCheck* check = nullptr);
void ExtractArchiveFile(const FileLocation& archive, const FileLocation& target,
                        std::uint64_t byteLimit, WriteDurability durability,
                        MemberContentCheck* check = nullptr);
void ExtractArchiveFile(const FileLocation& archive, const FileLocation& target,
                        std::uint64_t byteLimit, WriteDurability durability,
                        Interruptor& interruptor);

// A file member whose declared size takes the decompressed bytes past the byte limit:
// how many bytes the archive declared up to that member's end (header and records
// included), which the limit cannot hold.
class DeclaredBytesPastLimit : public UntrustedByteLimitExceeded {
public:
    explicit DeclaredBytesPastLimit(std::uint64_t declaredBytes) : declaredBytes_(declaredBytes) {}
    [[nodiscard]] std::uint64_t GetDeclaredBytes() const { return declaredBytes_; }

private:
    std::uint64_t declaredBytes_;
};

// A member that an extraction which only adds would have to write over an entry it did
// not make, or at or under its spared location.
class ExtractionWouldReplace : public DebuggableException {};

// ExtractArchive that only adds entries, noting each in `made`: it raises
// ExtractionWouldReplace before touching a file member's existing location or anything
// at or under `spared`. On any failure the caller decides what becomes of the made
// entries (beyond the byte limit they are already gone).
void ExtractArchiveAddingOnly(DataReader& source, const FileLocation& target,
                              std::uint64_t byteLimit, WriteDurability durability,
                              const FileLocation& spared, MadeEntries& made,
                              MemberContentCheck* check = nullptr);
