/*
 * Checks one or two entries, makes the system call that deletes, copies or moves them, and turns a
 * failure code into an exception naming the paths. Attributes are read first because they choose
 * the route: folders and files are deleted by different calls, and a move needs both kinds to
 * agree. Both plain moves end in MoveFile, both copies in Copy, and the free-name moves try a
 * single rename before falling back on MoveFile. Nothing is kept between calls, so what was read
 * about an entry holds only until another process changes it.
 */
#include "data/directories/file_operations.h"

#include <string>

#include "data/directories/directory_operations.h"
#include "data/files/file_attributes.h"
#include "data/files/internal/file_calls_support.h"
#include "data/files/internal/file_error_mappings.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/last_error.h"
#include "foundation/platform/windows_error_codes.h"

namespace {

// Tests one flag only, so callers rule out kInvalidFileAttributes first: that value marks a
// missing entry and is not a set of flags.
bool IsFolder(std::uint32_t attributes) { return (attributes & kFileAttributeDirectory) != 0; }

// Deletes what DeleteIfExists found to be a file (attributes already read).
void DeleteFoundFile(const FileLocation& location, std::uint32_t attributes) {
    // Code 0, as no system call failed. DeleteIfExists sends folders elsewhere, so only
    // DeleteFileChecked can end here.
    if (IsFolder(attributes)) throw FileNotFoundError(location.GetText(), 0);
    if ((attributes & kFileAttributeReadOnly) != 0) {
        // ThrowFileIOError returns when the code is 0, so a cleared flag lets the deletion go on,
        // while a failure to clear it stops before the unlink.
        ThrowFileIOError(location.GetText(), file_support::ClearReadOnly(location));
    }
    const std::string path = location.ToLongPathForm();
    if (WindowsPlatform::FileCalls().Unlink(path.c_str()) != 0)
        ThrowFileIOError(location.GetText(), file_errors::LastCode(FileOperation::Other, path));
}

void MoveFile(const FileLocation& source, const FileLocation& target, bool replace) {
    file_support::RequireLocations(source, target);
    // Kept for the whole move: the kind of the source decides below whether a copy may stand in
    // for the rename.
    std::uint32_t sourceAttributes = GetFileAttributesOf(source);
    if (sourceAttributes == kInvalidFileAttributes)
        throw FileNotFoundError(source.GetText(), ERROR_FILE_NOT_FOUND);

    std::uint32_t targetAttributes = GetFileAttributesOf(target);
    if (targetAttributes != kInvalidFileAttributes) {
        if (!replace) throw FileFoundError(target.GetText(), 0);
        // The exception names whichever of the two is the folder: moving a file onto "folder"
        // names the target, moving a folder onto a file names the source.
        if (IsFolder(sourceAttributes) != IsFolder(targetAttributes)) {
            throw DirectoryFoundError(
                IsFolder(sourceAttributes) ? source.GetText() : target.GetText(), 0);
        }
        // The target may have gone since the first look; the move then stops with the source still
        // in place.
        if (GetFileAttributesOf(target) == kInvalidFileAttributes) {
            throw FileNotFoundError(target.GetText(), WindowsPlatform::GetLastError());
        }
        // Best effort: a target that stays read-only fails the replacement below.
        static_cast<void>(file_support::ClearReadOnly(target));
    }

    const std::string sourcePath = source.ToLongPathForm();
    const std::string targetPath = target.ToLongPathForm();
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    if (calls.Rename(sourcePath.c_str(), targetPath.c_str()) == 0) return;
    std::uint32_t code = file_errors::LastCode(FileOperation::Other, targetPath);
    // Another file system: a file is copied whole and then its source deleted.
    if (code == ERROR_NOT_SAME_DEVICE && !IsFolder(sourceAttributes)) {
        // With Refuse, an entry that takes the target's name while the copy runs makes the copy
        // fail instead of being overwritten.
        code = file_support::CopyFileThroughTemporary(
            source, target,
            replace ? file_support::ExistingTarget::Replace : file_support::ExistingTarget::Refuse);
        // The source goes only after a complete copy. If this unlink fails, both files exist and
        // the move is reported as failed with the unlink's code.
        if (code == 0 && calls.Unlink(sourcePath.c_str()) != 0)
            code = file_errors::LastCode(FileOperation::Other, sourcePath);
        if (code == 0) return;
    }
    // A folder on another file system also ends here, with ERROR_NOT_SAME_DEVICE, since only files
    // are copied.
    throw FileMoveError(source.GetText(), target.GetText(), code);
}

// One rename that refuses a taken name; false when it did not move the entry, for any
// reason.
bool RenameToFreeName(const FileLocation& source, const FileLocation& target) {
    // An empty location throws here and does not become false, so the callers' fallback never sees
    // one.
    file_support::RequireLocations(source, target);
    const std::string from = source.ToLongPathForm();
    const std::string to = target.ToLongPathForm();
    return WindowsPlatform::FileCalls().RenameNoReplace(from.c_str(), to.c_str()) == 0;
}

void Copy(const FileLocation& source, const FileLocation& target,
          file_support::ExistingTarget existing) {
    // Two codes get exceptions of their own, each naming the one path at fault; the rest, such as
    // a full disk, name both paths.
    std::uint32_t code = file_support::CopyFileThroughTemporary(source, target, existing);
    if (code == 0) return;
    if (code == ERROR_FILE_NOT_FOUND)
        throw FileNotFoundError(source.GetText(), ERROR_FILE_NOT_FOUND);
    if (code == ERROR_FILE_EXISTS) throw FileFoundError(target.GetText(), ERROR_FILE_EXISTS);
    throw FileCopyError(source.GetText(), target.GetText(), code);
}

}  // namespace

void DeleteFileChecked(const FileLocation& location) {
    file_support::RequireLocation(location);
    std::uint32_t attributes = GetFileAttributesOf(location);
    if (attributes == kInvalidFileAttributes) {
        throw FileNotFoundError(location.GetText(), WindowsPlatform::GetLastError());
    }
    DeleteFoundFile(location, attributes);
}

void DeleteIfExists(const FileLocation& location) {
    file_support::RequireLocation(location);
    std::uint32_t attributes = GetFileAttributesOf(location);
    if (attributes == kInvalidFileAttributes) return;
    // A symbolic link to a folder carries the folder flag too, so it takes this branch, and
    // DeleteFileChecked refuses it.
    if (IsFolder(attributes)) {
        RemoveEmptyDirectory(location);
    } else {
        DeleteFoundFile(location, attributes);
    }
}

void DeleteQuietly(const FileLocation& location) noexcept {
    // An exception leaving a noexcept function would end the program, so even a failed allocation
    // is caught.
    try {
        DeleteIfExists(location);
    } catch (...) {
    }
}

void CopyFileReplacing(const FileLocation& source, const FileLocation& target) {
    file_support::RequireLocations(source, target);
    // Looked at before the target, so that a missing source does not cost the caller an empty
    // folder standing there.
    if (GetFileAttributesOf(source) == kInvalidFileAttributes) {
        throw FileNotFoundError(source.GetText(), ERROR_FILE_NOT_FOUND);
    }
    // An empty folder at the target gives way, as the copy replaces "whatever stands
    // there"; a folder with contents fails here, before anything is written.
    std::uint32_t targetAttributes = GetFileAttributesOf(target);
    if (targetAttributes != kInvalidFileAttributes && IsFolder(targetAttributes))
        DeleteIfExists(target);

    Copy(source, target, file_support::ExistingTarget::Replace);
}

void CopyFileWithoutReplacing(const FileLocation& source, const FileLocation& target) {
    file_support::RequireLocations(source, target);
    Copy(source, target, file_support::ExistingTarget::Refuse);
}

void MoveFileChecked(const FileLocation& source, const FileLocation& target) {
    MoveFile(source, target, false);
}

void MoveFileReplacing(const FileLocation& source, const FileLocation& target) {
    MoveFile(source, target, true);
}

void MoveToFreeNameChecked(const FileLocation& source, const FileLocation& target) {
    // False may mean a taken name, a missing source or a file system without such a rename.
    // MoveFile looks at the entries and either moves after all or throws the fitting exception.
    if (!RenameToFreeName(source, target)) MoveFile(source, target, false);
}

void MoveToFreeNameReplacing(const FileLocation& source, const FileLocation& target) {
    if (!RenameToFreeName(source, target)) MoveFile(source, target, true);
}
