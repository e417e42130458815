/*
 * Makes the held working folder in the constructor and deletes its tree in the destructor. The
 * member that holds it is destroyed after the destructor's body, so the hold outlasts the
 * deletion.
 */
#include "data/directories/temporary_directory_location.h"

#include "data/directories/directory_operations.h"
#include "data/files/internal/file_calls_support.h"
#include "foundation/files/file_io_error.h"
#include "foundation/log/log_line.h"

TemporaryDirectoryLocation::TemporaryDirectoryLocation(const FileLocation& directory) {
    file_support::RequireLocation(directory);
    if (std::uint32_t code = file_support::CreateHeldWorkFolder(directory, folder_); code != 0)
        throw DirectoryCreateFailed(directory.GetText(), code);
}

TemporaryDirectoryLocation::~TemporaryDirectoryLocation() {
    // Deleted while still held, so that no other run's cleanup works on it meanwhile.
    try {
        DeleteTree(GetLocation());
    } catch (...) {
        // Logging may throw too, and an exception that leaves a destructor ends the process.
        try {
            if (IsLogChannelEnabled("debug"))
                LogLine("debug") << "Unable to delete TemporaryDirectoryLocation "
                                 << GetLocation().GetText();
        } catch (...) {
        }
    }
}
