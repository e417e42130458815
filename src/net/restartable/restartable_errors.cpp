#include "net/restartable/restartable_errors.h"

#include "foundation/threads/caught_exception.h"

namespace {

// Bases before the classes derived from them, so that each arrives as its own type.
const bool g_transportable = (MakeExceptionTransportable<HttpRestartableBadHttpStatus>(),
                              MakeExceptionTransportable<HttpRestartableServerBusy>(),
                              MakeExceptionTransportable<HttpRestartableBadRangeSpecifier>(),
                              MakeExceptionTransportable<HttpRestartableBadContent>(),
                              MakeExceptionTransportable<HttpRestartableSizeMismatch>(),
                              MakeExceptionTransportable<HttpRestartableDiskLimitExceeded>(),
                              MakeExceptionTransportable<HttpRestartableDiskFreeExceeded>(),
                              MakeExceptionTransportable<HttpRestartableHashMismatch>(),
                              MakeExceptionTransportable<HttpHandlerCANCEL>(), true);

}  // namespace

// Out of line, so that every program that throws these links this file and the
// registration above runs before main.
HttpRestartableBadHttpStatus::~HttpRestartableBadHttpStatus() = default;
HttpRestartableServerBusy::~HttpRestartableServerBusy() = default;
HttpRestartableBadRangeSpecifier::~HttpRestartableBadRangeSpecifier() = default;
HttpRestartableBadContent::~HttpRestartableBadContent() = default;
HttpRestartableSizeMismatch::~HttpRestartableSizeMismatch() = default;
HttpRestartableDiskLimitExceeded::~HttpRestartableDiskLimitExceeded() = default;
HttpRestartableDiskFreeExceeded::~HttpRestartableDiskFreeExceeded() = default;
HttpRestartableHashMismatch::~HttpRestartableHashMismatch() = default;
HttpHandlerCANCEL::~HttpHandlerCANCEL() = default;
