#pragma once
// A uniquely named working folder that is deleted with everything in it when its owner
// ends. It carries a name that marks it as Ferrio's and is held (flock) while its owner
// lives, so that the folder of a killed run is removed by a later run
// (RemoveLeftoversOfEarlierRuns, leftover_removal.h) and a live one never is. A failed
// creation raises DirectoryCreateFailed naming the folder it was to be made in. A failed
// deletion never throws: it is logged on the "debug" channel and the run goes on. Owned
// by one thread; not copyable.

#include "data/files/held_entries.h"
#include "foundation/files/file_location.h"

class TemporaryDirectoryLocation {
public:
    explicit TemporaryDirectoryLocation(const FileLocation& directory);
    ~TemporaryDirectoryLocation();
    TemporaryDirectoryLocation(const TemporaryDirectoryLocation&) = delete;
    TemporaryDirectoryLocation& operator=(const TemporaryDirectoryLocation&) = delete;

    const FileLocation& GetLocation() const { return folder_.GetLocation(); }

private:
    file_support::HeldEntry folder_;
};
