#include "data/archive/archive_writer.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "data/directories/file_item.h"
#include "data/files/file_attributes.h"
#include "data/files/file_reader.h"
#include "data/pipeline/data_pipeline.h"
#include "data/pipeline/internal/exact_size_receiver.h"
#include "data/readers/section_reader.h"
#include "foundation/platform/volume_kinds.h"
#include "foundation/threads/usable_cores.h"

namespace {

// More helpers than this copied no faster: the memory's speed sets the pace.
constexpr unsigned kMostCopyHelpers = 8;

// Side by side where it pays: on a RAM disk, where one thread's copy is bound by a
// core's memory copying, and with a second core to copy on.
std::unique_ptr<MappedFileCopies> SideBySideCopies(WindowsPlatform::FileWritingPath& file) {
    const unsigned helpers = std::min(UsableCoreCount(), kMostCopyHelpers);
    if (helpers < 2 || !WindowsPlatform::IsOnMemoryVolume(file.GetLocation().GetText())) {
        return nullptr;
    }
    try {
        return std::make_unique<MappedFileCopies>(file, helpers);
    } catch (const std::system_error&) {
        return nullptr;  // copied in order
    }
}

}  // namespace

ArchiveWriter::ArchiveWriter(WindowsPlatform::FileWritingPath& file, ArchiveForm form,
                             MemberSizeLimit limit, WriteDurability durability,
                             ContentCopies copies)
    : sizeLimit_(limit == MemberSizeLimit::Bits64 ? kArchiveSizeLimit64 : kArchiveSizeLimit32) {
    if (form == ArchiveForm::Plain) {
        sink_.Attach(file, 0, durability);
        output_ = &sink_;
        if (copies == ContentCopies::SideBySide) copies_ = SideBySideCopies(file);
    } else {
        compressed_.AttachFile(file, 0, durability);
        output_ = &compressed_;
    }
    content_.SetTarget(*output_);
    output_->Start();
}

void ArchiveWriter::AddPath(const FileLocation& source, std::string_view name, TimeInterval time,
                            std::function<void()> packed) {
    FileItem item(source);
    if (item.GetAttributes() & kFileAttributeDirectory) {
        AddDirectory(name, time);
        if (packed) packed();
        return;
    }
    auto file = std::make_unique<WindowsPlatform::FileReadingPath>(
        source, WindowsPlatform::FileShare::Read);
    const std::uint64_t size = file->GetSize();
    DataReceiver& content = AddFileHeader(name, time, size);
    if (copies_) {
        const std::uint64_t offset = sink_.GetOffset();
        sink_.SkipAhead(size);
        copies_->Copy(std::move(file), size, offset, std::move(packed));
        return;
    }
    // A plain archive holds the bytes as they are, so the kernel copies what it can;
    // the rest passes through here.
    const std::uint64_t copied = output_ == &sink_ ? sink_.CopyInKernel(*file, 0, size) : 0;
    FileReader reader(*file, copied);
    // The header promises `size` bytes: a file that changes meanwhile gives exactly
    // those or fails, never an archive whose records no longer line up.
    SectionReader section(reader, size - copied);
    data_internal::ExactSizeReceiver exact(content, size - copied);
    PumpReaderToReceiver(section, exact, kArchiveContentBlockSize);
    file.reset();
    if (packed) packed();
}

void ArchiveWriter::WriteRecord(std::string_view name, MemberKind kind, TimeInterval time,
                                std::uint64_t size) {
    const bool directory = kind == MemberKind::Directory;
    const std::size_t nameLength = name.size() + (directory ? 1 : 0);
    if (name.empty() || nameLength > kArchiveMaxNameLength) throw ArchiveWriterError();
    const bool utf8 = std::any_of(name.begin(), name.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const auto timeData = FormatTimeIntervalAsDateTime(time, ZoneOffset{});
    const std::string_view timeText = timeData.view();
    const bool wide = size > 0xFFFFFFFFu;

    std::string record;
    if (utf8) record.push_back(kArchiveUTF8Mark);
    record.push_back(wide ? kArchiveType64 : kArchiveType32);
    record.push_back(static_cast<char>(nameLength + 1));
    record.append(name);
    if (directory) record.push_back('/');
    record.push_back('\0');
    record.push_back(static_cast<char>(timeText.size()));
    record.append(timeText);
    for (int i = 0; i < (wide ? 8 : 4); ++i) record.push_back(static_cast<char>(size >> (8 * i)));
    output_->Receive(record);
}

void ArchiveWriter::AddDirectory(std::string_view name, TimeInterval time) {
    WriteRecord(name, MemberKind::Directory, time, 0);
}

DataReceiver& ArchiveWriter::AddFileHeader(std::string_view name, TimeInterval time,
                                           std::uint64_t size) {
    if (size >= sizeLimit_) throw ArchiveWriterFileTooBigError();
    WriteRecord(name, MemberKind::File, time, size);
    return content_;
}

void ArchiveWriter::Finish() {
    if (copies_) copies_->Wait();
    const char end[] = {kArchiveType32, '\0'};
    output_->Receive(end, end + 2);
    output_->Finish();
}
