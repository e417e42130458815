#pragma once
// The processor time the calling thread, or the whole process, has used, for tests that
// bound the work a call does: unlike the wall clock, it does not grow while a loaded
// machine keeps the threads waiting for a processor.

#include <time.h>

#include <chrono>

namespace testing_support {

inline std::chrono::nanoseconds ProcessorTimeOf(clockid_t clock) {
    timespec used{};
    clock_gettime(clock, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

inline std::chrono::nanoseconds ThreadProcessorTime() {
    return ProcessorTimeOf(CLOCK_THREAD_CPUTIME_ID);
}

// Counts the work of the threads a call starts, too.
inline std::chrono::nanoseconds ProcessProcessorTime() {
    return ProcessorTimeOf(CLOCK_PROCESS_CPUTIME_ID);
}

}  // namespace testing_support
