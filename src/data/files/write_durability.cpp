#include "data/files/write_durability.h"

#include <cstdint>
#include <string>

#include "foundation/files/file_io_error.h"
#include "foundation/platform/folder_paths.h"
#include "foundation/platform/whole_file.h"
#include "foundation/platform/windows_error_codes.h"

void FinishWrite(WindowsPlatform::FileWritingPath& file, WriteDurability durability) {
    if (durability == WriteDurability::SurvivesCrash) file.Flush();
}

void FinishMove(const FileLocation& moved, WriteDurability durability) {
    if (durability != WriteDurability::SurvivesCrash) return;
    const std::string folder = WindowsPlatform::FolderOfPath(moved.ToLongPathForm());
    const std::uint32_t code = WindowsPlatform::FlushFolder(folder);
    if (code != ERROR_ACCESS_DENIED) ThrowFileIOError(folder, code, FailedFileCall::Flush);
}
