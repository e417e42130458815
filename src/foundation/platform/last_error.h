#pragma once
// The calling thread's last Windows error code, which the platform layers set when a
// call fails and ThrowLastError reads. Each thread has its own; it starts at 0.

#include <cstdint>

namespace WindowsPlatform {

std::uint32_t GetLastError();
void SetLastError(std::uint32_t code);

}  // namespace WindowsPlatform
