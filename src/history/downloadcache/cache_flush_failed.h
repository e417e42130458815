#pragma once
// CacheFlushFailed: the files that the download cache was moving in could not all be
// flushed to disk, so none of them may count as downloaded. Its text says which flush
// failed, why, and what the next run does with the files. A value for one thread at a time.

#include "foundation/base/debuggable_exception.h"

class CacheFlushFailed : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};
