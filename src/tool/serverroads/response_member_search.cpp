#include "tool/serverroads/response_member_search.h"

#include "data/archive/archive_reader.h"
#include "data/archive/compressed_file_reader.h"
#include "data/files/file_reader.h"
#include "data/readers/section_reader.h"
#include "foundation/files/file_name.h"
#include "foundation/pipeline/pipeline_operations.h"

namespace {

// Whether the member is the one that failed; a name that no file may carry always is.
bool IsFailedMember(const std::string& name, const FileLocation& folder,
                    const std::optional<FileLocation>& failedLocation) {
    try {
        const FileLocation location = JoinRelativePath(folder, name);
        return failedLocation && location.GetText() == failedLocation->GetText();
    } catch (const IllegalFileName&) {
        return true;
    }
}

std::optional<std::string> SearchMembers(DataReader& archive, const FileLocation& folder,
                                         const std::optional<FileLocation>& failedLocation) {
    ArchiveMemberHeader member;
    while (ReadArchiveMemberHeader(archive, member)) {
        if (IsFailedMember(member.name, folder, failedLocation)) return member.name;
        SectionReader content(archive, member.size);
        PumpReaderToReceiver(content, GetIgnoreDataReceiver());
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FindFailedResponseMember(
    const FileLocation& response, const FileLocation& folder,
    const std::optional<FileLocation>& failedLocation) {
    try {
        WindowsPlatform::FileReadingPath file(response, WindowsPlatform::FileShare::Read);
        CompressedFileReader compressed;
        try {
            compressed.OpenFile(file);
        } catch (const FileStartingBytesNotRecognized&) {
            // A plain member archive, which the extraction takes too.
            FileReader plain(file, 0);
            return SearchMembers(plain, folder, failedLocation);
        }
        return SearchMembers(compressed, folder, failedLocation);
    } catch (...) {
        // The failure being told is the unpacking's; this search only adds a name to it.
        return std::nullopt;
    }
}
