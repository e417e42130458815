/*
 * Flushes a finished file or, after its move, the folder that holds its new name; for the other
 * durabilities both functions return without a flush.
 */
#include "data/files/write_durability.h"

#include <string>

#include "foundation/files/file_io_error.h"
#include "foundation/platform/folder_paths.h"
#include "foundation/platform/whole_file.h"

void FinishWrite(WindowsPlatform::FileWritingPath& file, WriteDurability durability) {
    if (durability == WriteDurability::SurvivesCrash) file.Flush();
}

void FinishMove(const FileLocation& moved, WriteDurability durability) {
    if (durability != WriteDurability::SurvivesCrash) return;
    const std::string folder = WindowsPlatform::FolderOfPath(moved.ToLongPathForm());
    // A code of 0 raises nothing, so a successful flush ends here too.
    ThrowFileIOError(folder, WindowsPlatform::FlushFolder(folder), FailedFileCall::Flush);
}
