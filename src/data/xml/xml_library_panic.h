#pragma once
// The XML library's panics: its handler, installed when the library starts, throws
// instead of ending the process. A panic for want of memory (the library's static data or
// its locks could not be made) throws std::bad_alloc, as any allocation that failed;
// every other panic (no transcoding service, messages that cannot be loaded, a lock that
// failed) throws XMLLibraryPanic, whose text says in words what the library lacked.

#include <xercesc/util/PanicHandler.hpp>

#include "foundation/base/debuggable_exception.h"

// "The XML library cannot go on: {what it lacked} ({the library's own text})."
class XMLLibraryPanic : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

class XMLPanicThrower : public XERCES_CPP_NAMESPACE::PanicHandler {
public:
    [[noreturn]] void panic(const PanicReasons reason) override;
};
