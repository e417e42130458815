#pragma once
// The installed server's folders, from its machine settings "Ruzodazuri Rarede"
// ("EnterpriseServerFolder", and "StoragePath" under "GlobalOptions"). There is no
// fallback folder: a missing or empty setting throws MissingRegistrySetting. Any thread.

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"

class MissingRegistrySetting : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

FileLocation GetServerFolder();
FileLocation GetServerStoragePath();
