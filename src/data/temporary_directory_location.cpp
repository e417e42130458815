/*
 * Ties a uniquely named temporary directory to an object's lifetime: construction makes it under
 * the given directory, and destruction deletes the tree.
 */
#include "data/temporary_directory_location.h"

#include "data/directory_operations.h"
#include "data/temporary_names.h"
#include "foundation/log_line.h"

TemporaryDirectoryLocation::TemporaryDirectoryLocation(const FileLocation& directory)
    : location_(MakeUniqueTemporaryDirectory(directory, "temp")) {}

TemporaryDirectoryLocation::~TemporaryDirectoryLocation() {
    try {
        DeleteTree(location_);
    } catch (...) {
        // Building the log line can throw too, and an exception leaving a destructor ends the
        // process.
        try {
            if (IsLogChannelEnabled("debug"))
                LogLine("debug") << "Unable to delete TemporaryDirectoryLocation "
                                 << location_.GetText();
        } catch (...) {
        }
    }
}
