/*
 * Creates and removes folders, one at a time or as whole trees. Creation climbs to the nearest
 * existing ancestor and makes folders on the way back down; deletion empties a folder before
 * removing it. The public tree deletions check the location and hand over to DeleteTreeOf, which
 * recurses with DeleteContents and leaves the removal of the emptied folder to
 * RemoveEmptyDirectory.
 */
#include "data/directories/directory_operations.h"

#include <cerrno>
#include <string>

#include "data/directories/file_item.h"
#include "data/directories/file_loop.h"
#include "data/directories/file_operations.h"
#include "data/files/file_attributes.h"
#include "data/files/internal/file_calls_support.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"

namespace {

bool IsFolder(std::uint32_t attributes) {
    // A failed lookup is ruled out before the bit test, so a missing entry never counts as a
    // folder. IsLink has no such test: its callers rule the invalid value out first.
    return attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) != 0;
}

bool IsLink(std::uint32_t attributes) { return (attributes & kFileAttributeReparsePoint) != 0; }

// Empties a folder that is not a link, depth first.
void DeleteContents(const FileLocation& location);

void DeleteTreeOf(const FileLocation& location) {
    std::uint32_t attributes = GetFileAttributesOf(location);
    if (!IsFolder(attributes)) throw DirectoryNotFoundError(location.GetText(), 0);
    if (!IsLink(attributes)) DeleteContents(location);
    RemoveEmptyDirectory(location);
}

void DeleteContents(const FileLocation& location) {
    // Entries of a folder without the owner's write bit cannot be removed here; a
    // failure to clear it shows as the failure of the first removal.
    static_cast<void>(file_support::ClearReadOnly(location));
    // The loop reads its names up front, so removing entries while it runs does not disturb the
    // walk.
    for (FileLoop loop(location, "*.*"); loop.More(); loop.Next()) {
        const FileLocation& entry = loop.GetItem().GetLocation();
        std::uint32_t attributes = GetFileAttributesOf(entry);
        // An entry that disappeared after the loop found it needs no removal.
        if (attributes == kInvalidFileAttributes) continue;
        if (IsFolder(attributes) && !IsLink(attributes)) {
            DeleteTreeOf(entry);
        } else {
            DeleteIfExists(entry);
        }
    }
}

}  // namespace

void CreateSingleDirectory(const FileLocation& location) {
    file_support::RequireLocation(location);
    std::uint32_t attributes = GetFileAttributesOf(location);
    if (attributes != kInvalidFileAttributes) {
        if (IsFolder(attributes)) return;
        throw DirectoryNotFoundError(location.GetText(), 0);
    }
    const std::string path = location.ToLongPathForm();
    if (WindowsPlatform::FileCalls().MkDir(path.c_str(), 0777) != 0) {
        ThrowFileIOError(location.GetText(), WindowsPlatform::SetLastErrorFromErrno(
                                                 errno, FileOperation::CreateFolder, path));
    }
}

void CreateDirectoryTree(const FileLocation& location) {
    file_support::RequireLocation(location);
    FileItem item;
    if (item.Find(location)) {
        if ((item.GetAttributes() & kFileAttributeDirectory) != 0) return;
        throw FileFoundError(location.GetText(), 0);
    }
    // With only /a present, a request for /a/b/c recurses up to /a, which returns at once, then
    // makes /a/b and after it /a/b/c. The root ends the recursion even if the lookup finds nothing
    // there.
    if (!location.IsRoot()) CreateDirectoryTree(location.GetParent());
    CreateSingleDirectory(location);
}

void DeleteTree(const FileLocation& location) {
    file_support::RequireLocation(location);
    DeleteTreeOf(location);
}

void DeleteTreeIfExists(const FileLocation& location) {
    file_support::RequireLocation(location);
    // DeleteTreeOf throws for a missing location, so absence has to be settled here.
    if (GetFileAttributesOf(location) == kInvalidFileAttributes) return;
    DeleteTreeOf(location);
}

void RemoveEmptyDirectory(const FileLocation& location) {
    std::uint32_t attributes = GetFileAttributesOf(location);
    if (location.IsEmpty() || !IsFolder(attributes))
        throw DirectoryNotFoundError(location.GetText(), 0);
    // Best effort: a folder that stays read-only fails the removal below.
    static_cast<void>(file_support::ClearReadOnly(location));
    const std::string path = location.ToLongPathForm();
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    // rmdir fails on a symbolic link, so a link is removed with unlink, which leaves its target
    // alone.
    int result = IsLink(attributes) ? calls.Unlink(path.c_str()) : calls.RmDir(path.c_str());
    if (result != 0) {
        throw FileIOError(location.GetText(), WindowsPlatform::SetLastErrorFromErrno(
                                                  errno, FileOperation::Other, path));
    }
}
