#pragma once
// The failure to start a thread, with the runtime's error number: "A thread could not be
// started: {reason}", so that a run that stops for it says what it could not do.

#include "foundation/base/debuggable_exception.h"

namespace WindowsPlatform {

class ThreadError : public ExceptionPL {
public:
    explicit ThreadError(int errorNumber);
    int GetErrorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};

}  // namespace WindowsPlatform
