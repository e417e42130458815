/*
 * Raises one signal, so nothing is passed on or kept.
 */
#include <csignal>

#include "testing/self_kill.h"

namespace testing_support {

void KillThisProcess() { std::raise(SIGKILL); }

void InterruptThisProcess() { std::raise(SIGINT); }

}  // namespace testing_support
