#include "tool/serverroads/no_replace_move.h"

#include <cerrno>
#include <string>

#include "data/directories/file_operations.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/file_system_calls.h"

namespace {

enum class RenameOutcome { Done, OtherFileSystem, NoRefusingRename };

// Throws for every failure except the two that have another way to the target.
RenameOutcome RenameRefusingTarget(const FileLocation& source, const FileLocation& target) {
    const std::string from = source.ToLongPathForm();
    const std::string to = target.ToLongPathForm();
    if (WindowsPlatform::FileCalls().RenameNoReplace(from.c_str(), to.c_str()) == 0)
        return RenameOutcome::Done;
    const int error = errno;
    if (error == EXDEV) return RenameOutcome::OtherFileSystem;
    // A file system that cannot refuse in the rename itself.
    if (error == EINVAL || error == ENOSYS) return RenameOutcome::NoRefusingRename;
    if (error == EEXIST) throw FileFoundError(target, WindowsErrorFromErrno(error));
    throw FileMoveError(source, target, WindowsErrorFromErrno(error, FileOperation::Other, to));
}

}  // namespace

void MoveFileWithoutReplacing(const FileLocation& source, const FileLocation& target,
                              WriteDurability durability) {
    const RenameOutcome outcome = RenameRefusingTarget(source, target);
    if (outcome == RenameOutcome::NoRefusingRename) MoveFileChecked(source, target);
    if (outcome != RenameOutcome::OtherFileSystem) {
        FinishMove(target, durability);
        return;
    }
    // The copy is flushed to disk before it takes the target's name, whatever the
    // durability.
    CopyFileWithoutReplacing(source, target);
    FinishMove(target, durability);
    DeleteFileChecked(source);
}
