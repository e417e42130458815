#pragma once
// Waits on the sockets of a libcurl multi handle for the curl sender. The wait goes
// through curl's own poll, never select on descriptor sets (those stop at descriptor
// 1024), so any descriptor number works. Called on the thread that drives the handle.

#include <curl/curl.h>

#include <chrono>

// Returns at once when curl asks for action now (time-out 0); otherwise waits until a
// socket of a transfer is ready, curl's time-out passes or longestWait passes, whichever
// comes first (curl without a time-out waits longestWait). Returns curl's code of the
// first failing call, CURLM_OK otherwise; the caller checks it.
[[nodiscard]] CURLMcode WaitOnMultiHandle(CURLM* multi, std::chrono::milliseconds longestWait);
