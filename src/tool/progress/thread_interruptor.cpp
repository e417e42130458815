/*
 * Turns a set stop flag into an exception on the calling thread.
 */
#include "tool/progress/thread_interruptor.h"

void ThreadInterruptor::CheckInterrupt() {
    if (IsStopRequested()) throw StopRequest();
}
