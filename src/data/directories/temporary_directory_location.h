#pragma once
// A uniquely named folder ("temp" prefix) that is deleted with everything in it when
// its owner ends. A failed deletion never throws: it is logged on the "debug" channel
// and the run goes on. Owned by one thread; not copyable.

#include "foundation/files/file_location.h"

class TemporaryDirectoryLocation {
public:
    explicit TemporaryDirectoryLocation(const FileLocation& directory);
    ~TemporaryDirectoryLocation();
    TemporaryDirectoryLocation(const TemporaryDirectoryLocation&) = delete;
    TemporaryDirectoryLocation& operator=(const TemporaryDirectoryLocation&) = delete;

    const FileLocation& GetLocation() const { return location_; }

private:
    FileLocation location_;
};
