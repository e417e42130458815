#include "foundation/threads/usable_cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace {

TEST(UsableCoresTest, CountsTheCoresOfTheAffinityMask) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(UsableCoreCount(), static_cast<unsigned>(CPU_COUNT(&all)));

    // A thread pinned to one core, as `taskset -c 0` pins a process, counts one.
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    std::thread([first] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        EXPECT_EQ(UsableCoreCount(), 1u);
    }).join();
}

}  // namespace
