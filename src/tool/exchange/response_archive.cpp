#include "tool/exchange/response_archive.h"

#include <string>

#include "data/archive/archive_writer.h"
#include "data/directories/file_loop.h"
#include "data/directories/temporary_directory_location.h"
#include "data/directories/temporary_file.h"
#include "data/directories/temporary_names.h"
#include "data/files/file_attributes.h"
#include "foundation/templates/message_template.h"
#include "foundation/time/date_time.h"
#include "history/toollog/tool_logger.h"
#include "tool/gather/gather_debug_log.h"

namespace {

// The response's name without an extension, as the messages show it.
std::string ResponseName(const FileLocation& responseFile) {
    return std::string(RemoveExtension(responseFile.GetNameText()));
}

}  // namespace

void PackResponseArchive(const FileLocation& archiveFolder, const FileLocation& responseFile,
                         const std::optional<FileLocation>& temporaryRoot) {
    LogGatherDebug("Creating temporaryFerrioResponse...");
    LogToFile("Creating temporary FerrioResponse...");
    // In a held working folder of its own, so that a killed run's partial response goes
    // with the folder when a later run removes its leftovers.
    const TemporaryDirectoryLocation work(TemporaryRootOrDefault(temporaryRoot));
    TemporaryFile temporary(work.GetLocation());
    // Asked only for the log: nothing is checked against it.
    if (IsLogChannelEnabled("debug")) {
        LogGatherDebug("Free space for temporaryFerrioResponse=",
                       GetFreeDiskSpace(temporary.GetLocation()));
    }

    // The response is what the run leaves the user to carry to the server.
    ArchiveWriter writer(temporary.GetFile(), ArchiveForm::Compressed, MemberSizeLimit::Bits32,
                         WriteDurability::SurvivesCrash);
    for (FileLoop loop(archiveFolder); loop.More(); loop.Next()) {
        const FileItem& item = loop.GetItem();
        writer.AddPath(item.GetLocation(), item.GetName().GetText(), GetCurrentSystemTime());
    }
    writer.Finish();
    LogGatherDebug("temporary FerrioResponse created.");
    LogToFile("temporary file for FerrioResponse created. Will replace FerrioResponse.");

    temporary.MoveTo(responseFile, WriteDurability::SurvivesCrash);
    LogGatherDebug("FerrioResponse replaced.");
}

void WriteResponseArchive(const FileLocation& archiveFolder, const FileLocation& responseFile,
                          const std::optional<FileLocation>& temporaryRoot,
                          ResponseMessages messages) {
    const std::string name = ResponseName(responseFile);
    if (messages == ResponseMessages::Verbose)
        PrintAndLog(FormatText(LiteralFormatText("Creating {filename}...").Append(name)).view());
    PackResponseArchive(archiveFolder, responseFile, temporaryRoot);
    PrintAndLog(
        FormatText(
            LiteralFormatText("{_crlf}Response file {filename} created.{_crlf}").Append(name))
            .view());
}
