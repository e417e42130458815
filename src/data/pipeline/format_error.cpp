#include "data/pipeline/format_error.h"

#include "foundation/threads/caught_exception.h"

// Out of line, so that every program that throws a FormatError links this file and
// the registration below runs before main.
FormatError::~FormatError() = default;

namespace {
const bool g_transportable = (MakeExceptionTransportable<FormatError>(), true);
}
