#pragma once
// Small text steps shared by the challenge walk and the Digest answer. Stateless.

#include <string_view>

// The text before its first CR or LF.
[[nodiscard]] std::string_view CutAtLineEnd(std::string_view text) noexcept;
// The text without one leading and one trailing double quote, where present.
[[nodiscard]] std::string_view StripOneQuotePair(std::string_view text) noexcept;
