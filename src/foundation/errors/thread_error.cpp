#include "foundation/errors/thread_error.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

std::string ThreadErrorText(int errorNumber) {
    // The system's own words for EAGAIN ("Resource temporarily unavailable") do not say
    // that memory or the thread limit ran out.
    if (errorNumber == EAGAIN) {
        return "A thread could not be started: the system lacks the memory or the resources "
               "for another thread.";
    }
    char buffer[256] = "";
    return std::string("A thread could not be started: ") +
           ::strerror_r(errorNumber, buffer, sizeof buffer) + ".";
}

}  // namespace

namespace WindowsPlatform {

ThreadError::ThreadError(int errorNumber)
    : ExceptionPL(SystemCodePageMessage{ThreadErrorText(errorNumber).c_str()}),
      errorNumber_(errorNumber) {}

}  // namespace WindowsPlatform
