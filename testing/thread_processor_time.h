#pragma once
// The processor time the calling thread has used, for tests that bound the work a call
// does on that thread: unlike the wall clock, it does not grow while a loaded machine
// keeps the thread waiting for a processor.

#include <time.h>

#include <chrono>

namespace testing_support {

inline std::chrono::nanoseconds ThreadProcessorTime() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

}  // namespace testing_support
