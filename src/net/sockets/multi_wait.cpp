/*
 * Asks curl for its time-out, limits it by the caller's longest wait and polls for the result.
 */
#include "net/sockets/multi_wait.h"

#include <algorithm>

CURLMcode WaitOnMultiHandle(CURLM* multi, std::chrono::milliseconds longestWait) {
    long curlTimeout = -1;
    if (CURLMcode code = curl_multi_timeout(multi, &curlTimeout); code != CURLM_OK) return code;
    if (curlTimeout == 0) return CURLM_OK;

    // A negative longest wait counts as 0, which returns below without polling.
    long longest =
        static_cast<long>(std::max<std::chrono::milliseconds::rep>(longestWait.count(), 0));
    // With 40 from curl and a longest wait of 200, the wait is 40 ms.
    long wait = curlTimeout < 0 ? longest : std::min(curlTimeout, longest);
    if (wait == 0) return CURLM_OK;
    // With no socket to watch, curl's poll sleeps for the wait instead.
    return curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait), nullptr);
}
