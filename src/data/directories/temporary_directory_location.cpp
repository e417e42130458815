#include "data/directories/temporary_directory_location.h"

#include "data/directories/directory_operations.h"
#include "data/directories/temporary_names.h"
#include "foundation/log/log_line.h"

TemporaryDirectoryLocation::TemporaryDirectoryLocation(const FileLocation& directory)
    : location_(MakeUniqueTemporaryDirectory(directory, "temp")) {}

TemporaryDirectoryLocation::~TemporaryDirectoryLocation() {
    try {
        DeleteTree(location_);
    } catch (...) {
        try {
            if (IsLogChannelEnabled("debug"))
                LogLine("debug") << "Unable to delete TemporaryDirectoryLocation "
                                 << location_.GetText();
        } catch (...) {
        }
    }
}
