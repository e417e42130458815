#pragma once
// Failures told with what was being read or written. A handler that knows what its call
// was doing (a file, an element, a setting) rethrows the failure in flight as
// FailureInContext, "{what}: {reason}", where the reason is the failure's own text or,
// for a failure whose only text is its class name, that name in words ("class
// NotANumeral" gives "not a numeral"; "class ZlibError: buffer error" gives "zlib
// error: buffer error"). A cancel (StopRequest) passes on unchanged, so
// that the caller still stops. FailureInContext is a value for one thread at a time.

#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

class FailureInContext : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

// Call it only inside a handler.
[[noreturn]] void RethrowWithContext(std::string_view what);

// A class name as ExceptionTypeName gives it, without "class " and its namespaces, as
// lower-case words: "class Windows::NumeralTooLarge" gives "numeral too large", and a
// run of capitals stays one word ("HTTPError" gives "HTTP error").
[[nodiscard]] std::string ClassNameInWords(std::string_view typeName);
