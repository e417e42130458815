#pragma once
// Bytes that do not follow the format they claim: an archive record, a compressed-file
// signature, a document without an element. Subclasses name the particular condition.

#include "foundation/debuggable_exception.h"

class FormatError : public DebuggableException {};
