#pragma once
// The failure to start a thread, with the runtime's error number. Its text is its type
// name.

#include "foundation/base/debuggable_exception.h"

namespace WindowsPlatform {

class ThreadError : public DebuggableException {
public:
    explicit ThreadError(int errorNumber) : errorNumber_(errorNumber) {}
    int GetErrorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};

}  // namespace WindowsPlatform
