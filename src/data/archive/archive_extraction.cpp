#include "data/archive/archive_extraction.h"

#include <optional>
#include <vector>

#include "data/archive/archive_reader.h"
#include "data/archive/compressed_file_reader.h"
#include "data/directories/directory_operations.h"
#include "data/directories/file_item.h"
#include "data/directories/file_operations.h"
#include "data/directories/file_replacing_data_sink.h"
#include "data/files/file_attributes.h"
#include "data/files/file_paths.h"
#include "data/files/file_reader.h"
#include "data/pipeline/data_pipeline.h"
#include "data/pipeline/internal/exact_size_receiver.h"
#include "data/readers/push_back_data_reader.h"
#include "data/readers/section_reader.h"
#include "foundation/grammar/time_language.h"

namespace {

void SetModificationTime(const FileLocation& location, const std::string& timeText) {
    try {
        TimeInterval time = ParseTime(timeText).ToMicrosecondsSinceEpoch();
        FileItem(location).SetModificationTime(RoundDownToFatTime(time));
    } catch (const std::exception&) {
        // A time that does not parse or cannot be set leaves the file's time as it is.
    }
}

// Opens the member's own location for writing, as writing the member there would, and
// closes it again, removing the empty file when the open made one. A missing folder
// (DirectoryNotFoundError) or a folder in the way (FilePermissionError) is so reported
// before any content is read and before a temporary file exists.
// Answers whether nothing was there before.
bool OpenMemberLocation(const FileLocation& location) {
    const bool existed = GetFileAttributesOf(location) != kInvalidFileAttributes;
    WindowsPlatform::FileWritingPath file(location,
                                          WindowsPlatform::FileWritingPath::Mode::OpenAlways);
    file.Close();
    if (!existed) DeleteFileChecked(location);
    return !existed;
}

// The entries that one extraction made where nothing was before: files, and the
// outermost folder of each folder tree it created.
class MadeEntries {
public:
    void AddFile(const FileLocation& file) { made_.push_back({file, Kind::File}); }
    // Before the folder is created: notes the outermost of the folders on its way that
    // are missing, if any.
    void AddMissingFolders(const FileLocation& folder) {
        std::optional<FileLocation> outermost;
        for (FileLocation step = folder; GetFileAttributesOf(step) == kInvalidFileAttributes;
             step = step.GetParent()) {
            outermost = step;
        }
        if (outermost) made_.push_back({*outermost, Kind::FolderTree});
    }
    // Removes them, the latest first, ignoring errors: another failure is on its way.
    void RemoveAll() noexcept {
        for (auto entry = made_.rbegin(); entry != made_.rend(); ++entry) {
            if (entry->kind == Kind::File) {
                DeleteQuietly(entry->location);
                continue;
            }
            try {
                DeleteTreeIfExists(entry->location);
            } catch (...) {
            }
        }
    }

private:
    enum class Kind { File, FolderTree };
    struct Entry {
        FileLocation location;
        Kind kind;
    };
    std::vector<Entry> made_;
};

// Answers whether the member's file is new.
bool ExtractFile(DataReader& archive, const FileLocation& location,
                 const ArchiveMemberHeader& member, WriteDurability durability) {
    const bool made = OpenMemberLocation(location);
    FileReplacingDataSink sink;
    sink.SetTarget(location, location.GetParent(), durability);
    try {
        SectionReader section(archive, member.size);
        data_internal::ExactSizeReceiver exact(sink, member.size);
        PumpReaderToReceiver(section, exact, kArchiveContentBlockSize);
    } catch (...) {
        // The sink keeps its complete file when the final move fails; an extraction
        // leaves nothing but whole members behind.
        DeleteQuietly(sink.GetTemporaryLocation());
        throw;
    }
    SetModificationTime(location, member.timeText);
    return made;
}

void ExtractMembers(DataReader& archive, const FileLocation& target, WriteDurability durability,
                    MadeEntries& made) {
    ArchiveMemberHeader member;
    while (ReadArchiveMemberHeader(archive, member)) {
        const FileLocation location = JoinRelativePath(target, member.name);
        if (member.IsDirectory()) {
            if (member.size != 0) throw FormatError();
            made.AddMissingFolders(location);
            CreateDirectoryTree(location);
        } else if (location.GetText() == target.GetText()) {
            // A file member without a name has no place of its own.
            if (member.size != 0) throw FormatError();
        } else if (ExtractFile(archive, location, member, durability)) {
            made.AddFile(location);
        }
    }
}

}  // namespace

void ExtractArchive(DataReader& source, const FileLocation& target, std::uint64_t byteLimit,
                    WriteDurability durability) {
    PushBackDataReader reader(source);
    // Peeks at up to 8 bytes: a plain archive may be shorter than the signature (the
    // empty one is 2 bytes), and is then read as it is.
    char start[kCompressedFileSignature.size()];
    ByteRange peek(start, start + sizeof start);
    while (!peek.IsEmpty() && reader.HasMore()) reader.ReadSome(peek);
    reader.PushBack(start, peek.current);
    if (std::string_view(start, static_cast<std::size_t>(peek.current - start)) !=
        kCompressedFileSignature) {
        MadeEntries made;
        ExtractMembers(reader, target, durability, made);
        return;
    }
    CompressedFileReader decompressed;
    decompressed.SetByteLimit(byteLimit);
    decompressed.Open(reader);
    MadeEntries made;
    try {
        ExtractMembers(decompressed, target, durability, made);
    } catch (const UntrustedByteLimitExceeded&) {
        // An archive that expands beyond what it may write leaves nothing of itself.
        made.RemoveAll();
        throw;
    }
}

void ExtractArchiveFile(const FileLocation& archive, const FileLocation& target,
                        std::uint64_t byteLimit, WriteDurability durability) {
    WindowsPlatform::FileReadingPath file(archive, WindowsPlatform::FileShare::Read);
    FileReader reader(file, 0);
    ExtractArchive(reader, target, byteLimit, durability);
}
