#pragma once
// The site list named a site the holder does not know (BadSite), or gave a site a flag
// that is unknown or not allowed for it (BadFlag). Both stop the reading at that line.

#include "foundation/base/debuggable_exception.h"

class BadSite : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

class BadFlag : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};
