#include "tool/serverroads/response_unpacking.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/archive/archive_byte_limits.h"
#include "data/archive/archive_extraction.h"
#include "data/codecs/damaged_bytes.h"
#include "data/directories/file_item.h"
#include "data/directories/file_loop.h"
#include "data/files/file_attributes.h"
#include "data/files/held_entries.h"
#include "foundation/errors/failure_context.h"
#include "foundation/files/file_io_error.h"
#include "foundation/files/file_name.h"
#include "foundation/log/display_escapes.h"
#include "foundation/templates/message_template.h"
#include "tool/serverroads/response_member_search.h"

namespace {

// The response unpacks to more than `unpacked` bytes: a member's declared size took it
// past what is free, or its bytes did. The figure is never one that the free space would
// cover, since the refusal came from passing it.
[[noreturn]] void ThrowNotEnoughSpace(const FileLocation& response,
                                      const FileLocation& temporaryRoot, std::uint64_t free,
                                      std::uint64_t unpacked) {
    const std::uint64_t beyondReserve =
        std::max(std::min(unpacked, UINT64_MAX - kUnpackReserveBytes),
                 free - std::min(free, kUnpackReserveBytes));
    const std::uint64_t needed = beyondReserve + kUnpackReserveBytes;
    const std::string message(
        FormatText(LiteralFormatText("There is not enough space in the temporary folder {folder} "
                                     "to unpack the response file {response}: it needs more "
                                     "than {needed} bytes free ({reserve} of them kept free "
                                     "for the rest of the machine), and {free} are free")
                       .Append(temporaryRoot.GetText())
                       .Append(response.GetText())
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
                       .Append(EscapeNameForDisplay(member))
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
// would reach the inbox as a folder, where the server takes site archives only. A member
// named like the tool's own working files would reach it as one, for a later run's
// clean-up to delete.
void RefuseMembersThatAreNoSiteArchives(const FileLocation& response, const FileLocation& folder) {
    for (FileLoop loop(folder); loop.More(); loop.Next()) {
        const FileItem& item = loop.GetItem();
        const std::string name = item.GetName().GetText();
        if (item.IsFolder()) {
            ThrowDamagedMember(response, name + "/",
                               std::string("is a folder, ").append(kSiteArchivesOnly));
        }
        if (file_support::HeldEntryKindOfName(name) != file_support::HeldEntryKind::None) {
            ThrowDamagedMember(response, name,
                               std::string("takes a name that the tool keeps for its own working "
                                           "files, ")
                                   .append(kSiteArchivesOnly));
        }
    }
}

}  // namespace

void UnpackResponse(const FileLocation& response, const FileLocation& temporaryRoot,
                    const FileLocation& folder, Interruptor& interruptor) {
    const std::uint64_t free = GetFreeDiskSpace(folder);
    const std::uint64_t limit = FreeSpaceByteLimitOf(free);
    ReadNamingDamage("The response file " + response.GetText() + " is damaged", [&] {
        try {
            // Each archive is flushed where it is unpacked, so that its move into the
            // inbox gives the server a whole file even across a crash.
            ExtractArchiveFile(response, folder, limit, WriteDurability::SurvivesCrash,
                               interruptor);
        } catch (const DeclaredBytesPastLimit& refusal) {
            ThrowNotEnoughSpace(response, temporaryRoot, free, refusal.GetDeclaredBytes());
        } catch (const UntrustedByteLimitExceeded&) {
            ThrowNotEnoughSpace(response, temporaryRoot, free, limit);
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
    RefuseMembersThatAreNoSiteArchives(response, folder);
}
