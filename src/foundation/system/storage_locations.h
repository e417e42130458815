#pragma once
// Folders of the installed client's storage layout. The client's storage folder is
// never recorded by this program, so asking for a folder under it fails with
// UnsetStorageLocation. Any thread.

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"

class UnsetStorageLocation : public DebuggableException {};

// The storage folder's child "__CVNData", made on first request and kept.
FileLocation GetDataFolderLocation();
