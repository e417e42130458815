#pragma once
// Unpacking the response archive into a folder of the import's temporary root, with its
// failures told so that the user can act on them. A response that unpacks to more than
// the root's volume can spare (its free space less kUnpackReserveBytes) raises
// UntrustedByteLimitExceeded naming the root, the space it needs (more than its members
// declared up to the one that does not fit, which is refused before any of its bytes is
// written) and the space that is free, and leaves nothing unpacked; damaged bytes
// (FormatError, NoMoreData, ZlibError) raise FailureInContext naming the response, and so
// does a member that is no site archive by its name (a folder path, a character that
// file names may not hold, a folder, a name of the tool's own working files), naming the
// member too, escaped for display. Other FileIOError subclasses and StopRequest (looked
// at between the blocks of every member) pass unchanged, with no part of a member left.
// Calling thread; the interruptor may be set from another.

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"

void UnpackResponse(const FileLocation& response, const FileLocation& temporaryRoot,
                    const FileLocation& folder, Interruptor& interruptor);
