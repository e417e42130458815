/*
 * Checks on a worker thread that the full name is kept while the system's copy is cut, and that
 * the thread-exit work clears the kept one.
 */
#include "foundation/threads/thread_name.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

#include "foundation/threads/thread_exit.h"

namespace {

std::string SystemThreadName() {
    // Linux needs room for 15 bytes and the NUL; pthread_getname_np refuses a smaller buffer.
    char name[16] = {};
    ::pthread_getname_np(::pthread_self(), name, sizeof name);
    return name;
}

TEST(ThreadNameTest, NameIsKeptPerThreadAndShownCutToFifteenBytes) {
    std::thread([] {
        EXPECT_EQ(GetCurrentThreadName(), "");
        SetCurrentThreadName("Logging");
        EXPECT_EQ(GetCurrentThreadName(), "Logging");
        EXPECT_EQ(SystemThreadName(), "Logging");

        SetCurrentThreadName("Compression worker thread");
        EXPECT_EQ(GetCurrentThreadName(), "Compression worker thread");
        EXPECT_EQ(SystemThreadName(), "Compression wor");

        RunThreadExitCallbacks();
        EXPECT_EQ(GetCurrentThreadName(), "");
    }).join();
    // The main thread may have a name of its own, so emptiness is not expected.
    EXPECT_NE(GetCurrentThreadName(), "Compression worker thread");
}

}  // namespace
