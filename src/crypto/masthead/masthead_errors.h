#pragma once
// The refusals of masthead reading besides those of signature checking: signed content
// that is not a masthead, and a part whose offsets do not fit the record's 32 bits.

#include "foundation/base/debuggable_exception.h"

// The signed content is neither a multipart/related masthead nor a signed one.
class NotAMasthead : public DebuggableException {};

// A part of the masthead begins or ends 4 GiB or more into its bytes.
class RequiredValueWouldOverflow : public DebuggableException {};
