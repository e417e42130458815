/*
 * Checks that asking for the data folder without a storage folder throws.
 */
#include "foundation/system/storage_locations.h"

#include <gtest/gtest.h>

namespace {

TEST(StorageLocations, DataFolderNeedsTheStorageFolder) {
    EXPECT_THROW(GetDataFolderLocation(), UnsetStorageLocation);
}

}  // namespace
