#pragma once
// Bytes that do not follow the format they claim: an archive record, a compressed-file
// signature, a document without an element. Subclasses name the particular condition.
// FormatError crosses threads as its own class; an unlisted subclass arrives as it.

#include "foundation/base/debuggable_exception.h"

class FormatError : public DebuggableException {
public:
    ~FormatError() override;
};
