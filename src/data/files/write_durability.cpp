#include "data/files/write_durability.h"

#include "foundation/platform/folder_paths.h"
#include "foundation/platform/whole_file.h"

void FinishWrite(WindowsPlatform::FileWritingPath& file, WriteDurability durability) {
    if (durability == WriteDurability::SurvivesCrash) file.Flush();
}

void FinishMove(const FileLocation& moved, WriteDurability durability) {
    if (durability == WriteDurability::SurvivesCrash) {
        static_cast<void>(
            WindowsPlatform::FlushFolder(WindowsPlatform::FolderOfPath(moved.ToLongPathForm())));
    }
}
