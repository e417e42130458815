#pragma once
// Unpacking the response archive into a folder of the import's temporary root, with its
// failures told so that the user can act on them. A response that unpacks to more than
// the root's volume can spare (its free space less kUnpackReserveBytes) raises
// UntrustedByteLimitExceeded naming the root, the space it needs and the space that is
// free, and leaves nothing unpacked; damaged bytes (FormatError, NoMoreData, ZlibError)
// raise FailureInContext naming the response, and so does a member whose name holds a
// folder path or a character that file names may not hold, naming the member too.
// Other FileIOError subclasses and StopRequest pass unchanged. Calling thread; the
// interruptor may be set from another.

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"

void UnpackResponse(const FileLocation& response, const FileLocation& temporaryRoot,
                    const FileLocation& folder, Interruptor& interruptor);
