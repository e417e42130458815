#pragma once
// The name of the calling thread, kept per thread (freed when a worker ends) and shown
// by debuggers and by ps/top, which see at most its first 15 bytes. Setting it never
// fails: without memory to keep the name, GetCurrentThreadName answers the one before.

#include <string>
#include <string_view>

void SetCurrentThreadName(std::string_view name) noexcept;

// The name last set on the calling thread; empty when none was set.
std::string GetCurrentThreadName();
