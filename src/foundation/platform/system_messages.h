#pragma once
// The system's message text for a Windows error code: Windows' own English text for
// the codes Ferrio meets, strerror's text for a code that keeps an unmapped errno,
// and nothing for any other code. Safe from any thread.

#include <cstdint>
#include <optional>
#include <string>

[[nodiscard]] std::optional<std::string> SystemMessageFor(std::uint32_t code);
