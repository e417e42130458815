#include "data/archive/archive_extraction.h"

#include <cstdint>
#include <optional>

#include "data/archive/archive_reader.h"
#include "data/archive/compressed_file_reader.h"
#include "data/archive/made_entries.h"
#include "data/directories/directory_operations.h"
#include "data/directories/file_item.h"
#include "data/directories/file_operations.h"
#include "data/directories/file_replacing_data_sink.h"
#include "data/files/file_attributes.h"
#include "data/files/file_paths.h"
#include "data/files/file_reader.h"
#include "data/pipeline/data_pipeline.h"
#include "data/pipeline/data_tee.h"
#include "data/pipeline/internal/exact_size_receiver.h"
#include "data/readers/push_back_data_reader.h"
#include "data/readers/section_reader.h"
#include "foundation/grammar/time_language.h"

namespace {

// How one extraction writes its members. spared: null when members may replace what is
// there; otherwise the extraction only adds, and refuses a member at or under the spared
// location or a file member whose location exists. counted: the decompressing reader
// whose bytes the byte limit counts, null for a plain archive. check: null, or what sees
// every file member's content.
struct ExtractionRules {
    WriteDurability durability;
    const FileLocation* spared;
    Interruptor& interruptor;
    const CompressedFileReader* counted;
    std::uint64_t byteLimit;
    MemberContentCheck* check;
};

// Refuses a file member from its record when its declared size takes the decompressed
// bytes past the limit, so that no byte of a member that cannot fit is written.
void RefuseDeclaredBytesPastLimit(const ArchiveMemberHeader& member, const ExtractionRules& rules) {
    if (rules.counted == nullptr || rules.byteLimit == 0) return;
    const std::uint64_t before = rules.counted->GetBytesRead();
    const std::uint64_t declared =
        member.size > UINT64_MAX - before ? UINT64_MAX : before + member.size;
    if (declared > rules.byteLimit) throw DeclaredBytesPastLimit(declared);
}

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

// Answers whether the member's file is new. The check sees the content before the sink
// does, so that its refusal at Finish comes before the member takes its name.
bool ExtractFile(DataReader& archive, const FileLocation& location,
                 const ArchiveMemberHeader& member, const ExtractionRules& rules) {
    DataReceiver* const checked = rules.check ? rules.check->ReceiverFor(member) : nullptr;
    const bool made = OpenMemberLocation(location);
    FileReplacingDataSink sink;
    sink.SetTarget(location, location.GetParent(), rules.durability);
    try {
        SectionReader section(archive, member.size);
        // A member may take long to write: a stop is looked at between its blocks.
        std::optional<DataTee<2>> checkedSink;
        if (checked) checkedSink.emplace(*checked, sink);
        InterruptibleReceiver interruptible(
            checkedSink ? static_cast<DataReceiver*>(&*checkedSink) : &sink, &rules.interruptor);
        data_internal::ExactSizeReceiver exact(interruptible, member.size);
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

// Whether an extraction that only adds would touch what it did not make: anything at
// or under the spared location, or a file member's existing location (an existing
// folder stays as it is when a folder member names it).
bool WouldReplace(const ArchiveMemberHeader& member, const FileLocation& location,
                  const FileLocation& spared) {
    // A text test, not IsWithinDirectory's walk up the parents, which ends in an error
    // on a relative target.
    const std::string& text = location.GetText();
    const std::string& root = spared.GetText();
    if (text.starts_with(root) &&
        (text.size() == root.size() || IsPathSeparator(text[root.size()]))) {
        return true;
    }
    return !member.IsDirectory() && GetFileAttributesOf(location) != kInvalidFileAttributes;
}

void ExtractMembers(DataReader& archive, const FileLocation& target, const ExtractionRules& rules,
                    MadeEntries& made) {
    const FileLocation* spared = rules.spared;
    ArchiveMemberHeader member;
    while (ReadArchiveMemberHeader(archive, member)) {
        const FileLocation location = JoinRelativePath(target, member.name);
        if (member.IsDirectory()) {
            if (spared && WouldReplace(member, location, *spared)) throw ExtractionWouldReplace();
            if (member.size != 0) throw FormatError();
            made.AddMissingFolders(location);
            CreateDirectoryTree(location);
        } else if (location.GetText() == target.GetText()) {
            // A file member without a name has no place of its own.
            if (member.size != 0) throw FormatError();
        } else if (spared && WouldReplace(member, location, *spared)) {
            throw ExtractionWouldReplace();
        } else {
            RefuseDeclaredBytesPastLimit(member, rules);
            if (ExtractFile(archive, location, member, rules)) made.AddFile(location);
        }
    }
}

void Extract(DataReader& source, const FileLocation& target, ExtractionRules rules,
             MadeEntries& made) {
    PushBackDataReader reader(source);
    // Peeks at up to 8 bytes: a plain archive may be shorter than the signature (the
    // empty one is 2 bytes), and is then read as it is.
    char start[kCompressedFileSignature.size()];
    ByteRange peek(start, start + sizeof start);
    while (!peek.IsEmpty() && reader.HasMore()) reader.ReadSome(peek);
    reader.PushBack(start, peek.current);
    if (std::string_view(start, static_cast<std::size_t>(peek.current - start)) !=
        kCompressedFileSignature) {
        ExtractMembers(reader, target, rules, made);
        return;
    }
    CompressedFileReader decompressed;
    decompressed.SetByteLimit(rules.byteLimit);
    decompressed.Open(reader);
    rules.counted = &decompressed;
    try {
        ExtractMembers(decompressed, target, rules, made);
    } catch (const UntrustedByteLimitExceeded&) {
        // An archive that expands beyond what it may write leaves nothing of itself.
        made.RemoveAll();
        throw;
    }
}

}  // namespace

void ExtractArchive(DataReader& source, const FileLocation& target, std::uint64_t byteLimit,
                    WriteDurability durability, MemberContentCheck* check) {
    Interruptor never;
    MadeEntries made;
    Extract(source, target, {durability, nullptr, never, nullptr, byteLimit, check}, made);
}

void ExtractArchiveAddingOnly(DataReader& source, const FileLocation& target,
                              std::uint64_t byteLimit, WriteDurability durability,
                              const FileLocation& spared, MadeEntries& made,
                              MemberContentCheck* check) {
    Interruptor never;
    Extract(source, target, {durability, &spared, never, nullptr, byteLimit, check}, made);
}

void ExtractArchiveFile(const FileLocation& archive, const FileLocation& target,
                        std::uint64_t byteLimit, WriteDurability durability,
                        MemberContentCheck* check) {
    WindowsPlatform::FileReadingPath file(archive, WindowsPlatform::FileShare::Read);
    FileReader reader(file, 0);
    ExtractArchive(reader, target, byteLimit, durability, check);
}

void ExtractArchiveFile(const FileLocation& archive, const FileLocation& target,
                        std::uint64_t byteLimit, WriteDurability durability,
                        Interruptor& interruptor) {
    WindowsPlatform::FileReadingPath file(archive, WindowsPlatform::FileShare::Read);
    FileReader reader(file, 0);
    MadeEntries made;
    Extract(reader, target, {durability, nullptr, interruptor, nullptr, byteLimit, nullptr}, made);
}
