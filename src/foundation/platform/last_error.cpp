/*
 * Keeps one error code per thread, so setting it needs no lock.
 */
#include "foundation/platform/last_error.h"

namespace WindowsPlatform {
namespace {
thread_local std::uint32_t lastError = 0;
}

std::uint32_t GetLastError() { return lastError; }

void SetLastError(std::uint32_t code) { lastError = code; }

}  // namespace WindowsPlatform
