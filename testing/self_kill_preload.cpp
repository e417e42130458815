#include <csignal>

#include "testing/self_kill.h"

namespace testing_support {

void KillThisProcess() { std::raise(SIGKILL); }

}  // namespace testing_support
