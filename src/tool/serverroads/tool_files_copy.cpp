/*
 * Both forms end in one helper, which builds the target from the source's own file name and the
 * destination folder. The shorter form only finds where the running program lies and hands on its
 * folder and name.
 */
#include "tool/serverroads/tool_files_copy.h"

#include "data/directories/file_operations.h"
#include "data/files/file_attributes.h"
#include "data/textfiles/program_location.h"

namespace {

constexpr std::string_view kReferenceFolder = "Reference";
constexpr std::string_view kCABundleName = "ca-bundle.crt";

void CopyWhenMissing(const FileLocation& source, const FileLocation& destination) {
    const FileLocation target(destination, source.GetName());
    if (GetFileAttributesOf(target) != kInvalidFileAttributes) return;
    CopyFileReplacing(source, target);
}

}  // namespace

void CopyToolFiles(const FileLocation& toolFolder, std::string_view programFileName,
                   const FileLocation& destination) {
    // A bundle already at the destination is not looked for in the tool folder; otherwise a
    // failure here ends the call before the program is copied.
    CopyWhenMissing(FileLocation(FileLocation(toolFolder, kReferenceFolder), kCABundleName),
                    destination);
    CopyWhenMissing(FileLocation(toolFolder, programFileName), destination);
}

void CopyToolFiles(const FileLocation& destination) {
    const FileLocation program = GetProgramFileLocation();
    CopyToolFiles(program.GetParent(), program.GetNameText(), destination);
}
