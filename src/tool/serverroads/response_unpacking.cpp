#include "tool/serverroads/response_unpacking.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/archive/archive_byte_limits.h"
#include "data/archive/archive_extraction.h"
#include "data/archive/compressed_file_reader.h"
#include "data/codecs/damaged_bytes.h"
#include "data/directories/file_item.h"
#include "data/directories/file_loop.h"
#include "data/files/file_attributes.h"
#include "foundation/errors/failure_context.h"
#include "foundation/files/file_io_error.h"
#include "foundation/files/file_name.h"
#include "foundation/templates/message_template.h"
#include "tool/serverroads/response_member_search.h"

namespace {

// How far the response is inflated to tell what it needs: a response of site archives,
// which are compressed already, unpacks to about its own size, and one that unpacks to
// far more is followed no further than past the space that is free, so that the figure
// it gives is never below what was found wanting.
constexpr std::uint64_t kCountedExpansion = 16;
constexpr std::uint64_t kCountedMargin = 1ull << 20;

// The bytes that the compressed response unpacks to, as the byte limit counts them, or
// nothing when they pass the cap.
std::optional<std::uint64_t> UnpackedBytes(const FileLocation& response, std::uint64_t cap,
                                           Interruptor& interruptor) {
    WindowsPlatform::FileReadingPath file(response, WindowsPlatform::FileShare::Read);
    CompressedFileReader reader;
    reader.SetByteLimit(cap);
    reader.OpenFile(file);
    std::uint64_t count = kCompressedFileHeaderSize;
    std::vector<char> block(1 << 16);
    try {
        while (!reader.AtEnd()) {
            interruptor.CheckInterrupt();
            ByteRange range(block.data(), block.data() + block.size());
            reader.ReadSome(range);
            count += static_cast<std::uint64_t>(range.current - block.data());
        }
    } catch (const UntrustedByteLimitExceeded&) {
        return std::nullopt;
    }
    return count;
}

[[noreturn]] void ThrowNotEnoughSpace(const FileLocation& response,
                                      const FileLocation& temporaryRoot, Interruptor& interruptor) {
    const std::uint64_t free = GetFreeDiskSpace(temporaryRoot);
    const std::uint64_t cap =
        std::max(FileItem(response).GetSize() * kCountedExpansion + kCountedMargin,
                 free > kUnpackReserveBytes ? free - kUnpackReserveBytes : 0);
    const std::optional<std::uint64_t> unpacked = UnpackedBytes(response, cap, interruptor);
    const std::uint64_t needed = (unpacked ? *unpacked : cap) + kUnpackReserveBytes;
    const std::string message(
        FormatText(LiteralFormatText("There is not enough space in the temporary folder {folder} "
                                     "to unpack the response file {response}: it needs "
                                     "{more}{needed} bytes free ({reserve} of them kept free "
                                     "for the rest of the machine), and {free} are free")
                       .Append(temporaryRoot.GetText())
                       .Append(response.GetText())
                       .Append(unpacked ? "" : "more than ")
                       .Append(std::to_string(needed))
                       .Append(std::to_string(kUnpackReserveBytes))
                       .Append(std::to_string(free)))
            .view());
    throw UntrustedByteLimitExceeded(UTF8Message{message});
}

// What a response holds, said where a member is no site archive.
constexpr std::string_view kSiteArchivesOnly =
    "where a response holds site archives by their names alone";

[[noreturn]] void ThrowDamagedMember(const FileLocation& response, std::string_view member,
                                     std::string_view fault) {
    throw FailureInContext(UTF8Message{
        FormatText(LiteralFormatText("The response file {response} is damaged: its member "
                                     "\"{member}\" {fault}")
                       .Append(response.GetText())
                       .Append(member)
                       .Append(fault))
            .view()});
}

// Call it only inside the handler of the unpacking's failure, which it passes on
// unchanged when it cannot tell the member.
[[noreturn]] void ThrowNamingMember(const FileLocation& response, const FileLocation& folder,
                                    const std::optional<FileLocation>& failedLocation,
                                    std::string_view fault) {
    const std::optional<std::string> member =
        FindFailedResponseMember(response, folder, failedLocation);
    if (!member) throw;
    ThrowDamagedMember(response, *member, fault);
}

// A member that the extraction placed below the folder: its name holds a folder path.
bool IsInSubfolder(const FileLocation& location, const FileLocation& folder) {
    const std::string& text = location.GetText();
    const std::string& root = folder.GetText();
    return text.size() > root.size() && text.starts_with(root) &&
           IsPathSeparator(text[root.size()]) && location.GetParent().GetText() != root;
}

// A folder member unpacks whole (a name ending in "/", and the files named below it) and
// would reach the inbox as a folder, where the server takes site archives only.
void RefuseFolderMembers(const FileLocation& response, const FileLocation& folder) {
    for (FileLoop loop(folder); loop.More(); loop.Next()) {
        if (!loop.GetItem().IsFolder()) continue;
        ThrowDamagedMember(response, loop.GetItem().GetName().GetText() + "/",
                           std::string("is a folder, ").append(kSiteArchivesOnly));
    }
}

}  // namespace

void UnpackResponse(const FileLocation& response, const FileLocation& temporaryRoot,
                    const FileLocation& folder, Interruptor& interruptor) {
    ReadNamingDamage("The response file " + response.GetText() + " is damaged", [&] {
        try {
            // Each archive is flushed where it is unpacked, so that its move into the
            // inbox gives the server a whole file even across a crash.
            ExtractArchiveFile(response, folder, FreeSpaceByteLimit(folder),
                               WriteDurability::SurvivesCrash);
        } catch (const UntrustedByteLimitExceeded&) {
            ThrowNotEnoughSpace(response, temporaryRoot, interruptor);
        } catch (const IllegalFileName&) {
            ThrowNamingMember(response, folder, std::nullopt,
                              "is named with a character that file names may not hold");
        } catch (const FileIOError& error) {
            // A response holds site archives under plain names, so a member with a folder
            // path fails where no folder is (absolute or backslashed names among them).
            const FileLocation failed(error.GetFirstPath());
            if (!IsInSubfolder(failed, folder)) throw;
            ThrowNamingMember(
                response, folder, failed,
                std::string("is named with a folder path, ").append(kSiteArchivesOnly));
        }
    });
    RefuseFolderMembers(response, folder);
}
