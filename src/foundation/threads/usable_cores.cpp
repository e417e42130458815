#include "foundation/threads/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

unsigned UsableCoreCount() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // A mask wider than cpu_set_t (over 1024 cores) fails here; the fallback counts them.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
        const int count = CPU_COUNT(&cores);
        if (count > 0) return static_cast<unsigned>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}
