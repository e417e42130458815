/*
 * Derives the data folder's location from the storage folder on first request and keeps it in a
 * process-wide record guarded by a mutex. While the storage folder is empty, a request throws and
 * caches nothing.
 */
#include "foundation/system/storage_locations.h"

#include <mutex>

namespace {

struct StorageLocations {
    std::mutex mutex;
    FileLocation storage;
    FileLocation dataFolder;
};

StorageLocations& GetStorageLocations() {
    static StorageLocations locations;
    return locations;
}

}  // namespace

FileLocation GetDataFolderLocation() {
    StorageLocations& locations = GetStorageLocations();
    const std::lock_guard lock(locations.mutex);
    if (locations.dataFolder.IsEmpty()) {
        if (locations.storage.IsEmpty()) {
            throw UnsetStorageLocation();
        }
        locations.dataFolder = FileLocation(locations.storage, "__CVNData");
    }
    return locations.dataFolder;
}
