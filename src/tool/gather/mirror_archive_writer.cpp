#include "tool/gather/mirror_archive_writer.h"

#include <optional>
#include <string>

#include "data/archive/archive_writer.h"
#include "data/directories/file_loop.h"
#include "data/directories/temporary_file.h"
#include "data/files/file_attributes.h"
#include "tool/gather/background_deletion.h"
#include "tool/gather/gather_debug_log.h"
#include "tool/gather/gather_names.h"

namespace {

// A folder's time is taken before its files are packed, and with them deleted.
// deletion: null when the files are kept.
void AddFolderContents(ArchiveWriter& writer, const FileLocation& folder, const std::string& prefix,
                       BackgroundDeletion* deletion) {
    for (FileLoop loop(folder); loop.More(); loop.Next()) {
        const FileItem& item = loop.GetItem();
        const std::string name = prefix + item.GetName().GetText();
        const TimeInterval time = item.GetModificationTime();
        if (item.GetAttributes() & kFileAttributeDirectory) {
            writer.AddDirectory(name + "\\", time);
            AddFolderContents(writer, item.GetLocation(), name + "\\", deletion);
        } else if (deletion) {
            writer.AddPath(item.GetLocation(), name, time,
                           [deletion, file = item.GetLocation()] { deletion->Delete(file); });
        } else {
            writer.AddPath(item.GetLocation(), name, time);
        }
    }
}

}  // namespace

FileLocation WriteMirrorArchive(const FileLocation& archiveFolder, std::string_view siteURL,
                                std::uint32_t siteVersion, const FileLocation& siteFolder,
                                PackedSiteFiles packedFiles) {
    const FileLocation archive(archiveFolder, MirrorArchiveName(siteURL));
    LogGatherDebug("Free space for intermediate archive=", GetFreeDiskSpace(archive));

    TemporaryFile partial(archiveFolder);
    {
        // Files are packed until the writer is finished or gone, and deleted until the
        // deletion is.
        std::optional<BackgroundDeletion> deletion;
        if (packedFiles == PackedSiteFiles::Deleted) deletion.emplace();
        // Both roads pack the archive into the response and delete it with their folder.
        ArchiveWriter writer(partial.GetFile(), ArchiveForm::Plain, MemberSizeLimit::Bits64,
                             WriteDurability::WorkingFile, ContentCopies::SideBySide);
        const std::string manifest =
            "0\n" + std::to_string(siteVersion) + "\n" + std::string(siteURL) + "\n";
        writer.AddFileHeader("Manifest", GetCurrentSystemTime(), manifest.size()).Receive(manifest);
        AddFolderContents(writer, siteFolder, "", deletion ? &*deletion : nullptr);
        writer.Finish();
    }
    partial.MoveTo(archive, WriteDurability::WorkingFile);
    return archive;
}
