#pragma once
// The room that site archives need in the server's inbox before the first of them moves.
// Archives that reach the inbox from another file system are copied, and the copies need
// the inbox's volume to hold all of them: checked beforehand, a full inbox stops the
// import with the inbox as it was, instead of after some archives arrived. Archives that
// a rename moves need no room. Raises InboxLacksSpace naming the inbox, the bytes needed
// and the bytes free; FileIOError subclasses when a folder cannot be looked at. Calling
// thread.

#include <cstdint>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"

class InboxLacksSpace : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

// archiveBytes: the sizes of the archives still to move out of the folder.
void RefuseArchivesTheInboxCannotHold(const FileLocation& unpackedFolder,
                                      const std::vector<std::uint64_t>& archiveBytes,
                                      const FileLocation& inbox);
