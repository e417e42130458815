#include "data/files/write_durability.h"

#include <fcntl.h>

#include <string>

#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/unique_descriptor.h"

namespace {

// A name without a folder lies in the working folder.
std::string FolderOf(const FileLocation& file) {
    const std::string path = file.ToLongPathForm();
    const std::string::size_type separator = path.find_last_of('/');
    if (separator == std::string::npos) return ".";
    return separator == 0 ? "/" : path.substr(0, separator);
}

}  // namespace

void FinishWrite(WindowsPlatform::FileWritingPath& file, WriteDurability durability) {
    if (durability == WriteDurability::SurvivesCrash) file.Flush();
}

void FinishMove(const FileLocation& moved, WriteDurability durability) {
    if (durability != WriteDurability::SurvivesCrash) return;
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    const std::string folder = FolderOf(moved);
    const WindowsPlatform::UniqueDescriptor handle(
        calls.Open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0));
    if (handle.IsOpen()) static_cast<void>(calls.FSync(handle.Get()));
}
