/*
 * Keeps one registry root in memory or in a file and lets callers read or edit it through a
 * callback. Both forms edit a separate tree and take it over only when the callback answers zero.
 * The file form holds no keys between calls: it loads the file afresh each time, and a change does
 * so under an exclusive lock before replacing the file.
 */
#include "foundation/registry/registry_hive.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/folder_paths.h"
#include "foundation/platform/unique_descriptor.h"
#include "foundation/platform/whole_file.h"
#include "foundation/platform/windows_error_codes.h"
#include "foundation/registry/registry_export_format.h"
#include "foundation/registry/registry_export_rewrite.h"

MemoryRegistryHive::MemoryRegistryHive(std::string rootName) : root_(std::move(rootName)) {}

std::uint32_t MemoryRegistryHive::Read(const std::function<void(const RegistryKeyNode&)>& look) {
    // The callback runs with the mutex held, and std::mutex is not recursive, so look must not
    // call this hive again.
    const std::lock_guard lock(mutex_);
    look(root_);
    return ERROR_SUCCESS;
}

std::uint32_t MemoryRegistryHive::Change(
    const std::function<std::uint32_t(RegistryKeyNode&)>& change) {
    const std::lock_guard lock(mutex_);
    // Editing a copy means that an error code or an exception from change leaves root_ as it was.
    RegistryKeyNode edited = root_;
    const std::uint32_t code = change(edited);
    if (code == ERROR_SUCCESS) {
        root_ = std::move(edited);
    }
    return code;
}

namespace {

// Registry files hold database credentials, so a new one is private to its owner.
constexpr mode_t kNewFileMode = 0600;
constexpr mode_t kNewFolderMode = 0700;

}  // namespace

FileRegistryHive::FileRegistryHive(std::string path, std::string rootName)
    : path_(std::move(path)), rootName_(std::move(rootName)) {}

std::uint32_t FileRegistryHive::Load(RegistryKeyNode& root, std::string& text) {
    root = RegistryKeyNode(rootName_);
    text.clear();
    const std::uint32_t code = WindowsPlatform::ReadWholeFile(path_, text);
    // Only an absent file counts as empty. If other codes did too, Change would replace a file it
    // could not read with one holding just the new keys.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        text.clear();
        return ERROR_SUCCESS;
    }
    if (code != ERROR_SUCCESS) {
        return code;
    }
    root = ParseRegistryExport(text, path_, rootName_);
    return ERROR_SUCCESS;
}

std::uint32_t FileRegistryHive::Read(const std::function<void(const RegistryKeyNode&)>& look) {
    // No lock is taken here: a store swaps the file in one step, so a reader gets the old text or
    // the new one, whole.
    RegistryKeyNode root;
    std::string text;
    if (const std::uint32_t code = Load(root, text)) {
        return code;
    }
    look(root);
    return ERROR_SUCCESS;
}

std::uint32_t FileRegistryHive::Change(
    const std::function<std::uint32_t(RegistryKeyNode&)>& change) {
    if (const std::uint32_t code = WindowsPlatform::MakeFolderWithParents(
            WindowsPlatform::FolderOfPath(path_), kNewFolderMode)) {
        return code;
    }
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    // The lock needs a file of its own because a store puts a new file at path_; a lock on the old
    // one would not hold off a writer that opens the path afterwards.
    const std::string lockPath = path_ + ".lock";
    const WindowsPlatform::UniqueDescriptor lock(
        calls.Open(lockPath.c_str(), O_RDWR | O_CREAT, kNewFileMode));
    if (!lock.IsOpen()) {
        return WindowsErrorFromErrno(errno, FileOperation::Write, lockPath);
    }
    if (calls.Flock(lock.Get(), LOCK_EX) != 0) {
        return WindowsErrorFromErrno(errno, FileOperation::Lock, lockPath);
    }
    RegistryKeyNode root;
    std::string text;
    // Loading must follow the lock. Two writers that both loaded first would start from the same
    // text, and the later store would drop the earlier change.
    if (const std::uint32_t code = Load(root, text)) {
        return code;
    }
    if (const std::uint32_t code = change(root)) {
        return code;
    }
    return WindowsPlatform::ReplaceFileAtomically(
        path_, RewriteRegistryExport(text, root, path_, rootName_), kNewFileMode);
}
