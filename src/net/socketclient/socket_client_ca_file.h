#pragma once
// The process-wide CA file against which the HTTP client over sockets verifies servers.
// Empty at start: then no server is trusted, except in client-certificate mode through
// the client's own trust store. Any thread; the value is copied under a lock.

#include <string>
#include <string_view>

void SetSocketClientCAFile(std::string_view path);
[[nodiscard]] std::string GetSocketClientCAFile();
