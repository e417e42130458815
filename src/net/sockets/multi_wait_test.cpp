/*
 * Tests the wait by its return code and by elapsed time on a steady clock, with wide margins for
 * slow machines. No transfer is ever driven, so no server is needed.
 */
#include "net/sockets/multi_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class MultiWait : public ::testing::Test {
protected:
    // curl's global set-up has to come before the fixture's first handle and its clean-up after
    // the last.
    static void SetUpTestSuite() { ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK); }
    static void TearDownTestSuite() { curl_global_cleanup(); }

    void TearDown() override {
        // An easy handle must leave the multi handle before either is cleaned up; the members are
        // destroyed only after this runs.
        if (easy_) curl_multi_remove_handle(multi_.get(), easy_.get());
    }

    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi_{curl_multi_init(),
                                                                 &curl_multi_cleanup};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_{nullptr, &curl_easy_cleanup};
};

TEST_F(MultiWait, ReturnsAtOnceWhenCurlAsksForActionNow) {
    // A transfer just added is due at once: curl's time-out is 0.
    easy_.reset(curl_easy_init());
    // Nothing has to listen on this port, because the test never performs the transfer.
    curl_easy_setopt(easy_.get(), CURLOPT_URL, "http://127.0.0.1:9/");
    ASSERT_EQ(curl_multi_add_handle(multi_.get(), easy_.get()), CURLM_OK);
    long timeout = -1;
    ASSERT_EQ(curl_multi_timeout(multi_.get(), &timeout), CURLM_OK);
    ASSERT_EQ(timeout, 0);

    // A wait that ignored curl's time-out would last the whole longest wait.
    constexpr auto longestWait = 10s;
    Clock::time_point start = Clock::now();
    EXPECT_EQ(WaitOnMultiHandle(multi_.get(), longestWait), CURLM_OK);
    EXPECT_LT(Clock::now() - start, longestWait);
}

TEST_F(MultiWait, WithoutCurlTimeOutWaitsTheLongestWaitOnly) {
    // No transfer: curl has no time-out (-1) and no socket.
    Clock::time_point start = Clock::now();
    EXPECT_EQ(WaitOnMultiHandle(multi_.get(), 200ms), CURLM_OK);
    Clock::duration waited = Clock::now() - start;
    // The lower bound stays below 200 ms to allow for coarse timers.
    EXPECT_GE(waited, 150ms);
    EXPECT_LT(waited, 5s);
}

TEST_F(MultiWait, ReturnsCurlsCodeForABadHandle) {
    // curl_multi_timeout already refuses the null handle, so the ten seconds are never waited.
    EXPECT_EQ(WaitOnMultiHandle(nullptr, 10s), CURLM_BAD_HANDLE);
}

}  // namespace
