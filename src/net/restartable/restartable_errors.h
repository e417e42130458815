#pragma once
// The failures of a restartable download. None carries a message: each reports its type
// name, which the download manager reads back from a job's failure file to tell the
// disk-limit failures from the others. All are carried between threads as their own type.

#include "foundation/base/debuggable_exception.h"

// The status code is outside 200 to 299.
class HttpRestartableBadHttpStatus : public DebuggableException {
public:
    ~HttpRestartableBadHttpStatus() override;
};
// The status code is 503.
class HttpRestartableServerBusy : public HttpRestartableBadHttpStatus {
public:
    ~HttpRestartableServerBusy() override;
};
// A "content-range:" value is malformed or is not the range that was asked for.
class HttpRestartableBadRangeSpecifier : public DebuggableException {
public:
    ~HttpRestartableBadRangeSpecifier() override;
};
// The item's size text is not a number, or the body did not complete.
class HttpRestartableBadContent : public DebuggableException {
public:
    ~HttpRestartableBadContent() override;
};
// The announced or written size differs from the item's size.
class HttpRestartableSizeMismatch : public DebuggableException {
public:
    ~HttpRestartableSizeMismatch() override;
};
// Writing would exceed the disk limit and reclaiming did not make room.
class HttpRestartableDiskLimitExceeded : public DebuggableException {
public:
    ~HttpRestartableDiskLimitExceeded() override;
};
// Writing would leave less than the minimum free space and reclaiming did not make room.
class HttpRestartableDiskFreeExceeded : public DebuggableException {
public:
    ~HttpRestartableDiskFreeExceeded() override;
};
// The downloaded file does not have its expected digest (raised by the job, not here).
class HttpRestartableHashMismatch : public DebuggableException {
public:
    ~HttpRestartableHashMismatch() override;
};
// The job asked the transfer to stop.
class HttpHandlerCANCEL : public DebuggableException {
public:
    ~HttpHandlerCANCEL() override;
};
