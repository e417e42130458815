#pragma once
// Raised when the history database has no version row or one this tool cannot use; the
// file is left as it was.

#include "foundation/base/debuggable_exception.h"

class BadDBVer : public ExceptionPL, public NonDumpableException {
public:
    using ExceptionPL::ExceptionPL;
};
