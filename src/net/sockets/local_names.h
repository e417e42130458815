#pragma once
// Host texts that name this machine. Stateless; any thread.

#include <string_view>

enum class ComputerNameCheck { Skip, Compare };

// "..localmachine", "127.0.0.1" or "::1", ignoring case.
[[nodiscard]] bool IsLocalHostName(std::string_view host);

// "..localmachine" ignoring case; with Compare also the machine's host name
// (gethostname) ignoring case.
[[nodiscard]] bool IsLocalMachineName(std::string_view host, ComputerNameCheck check);
