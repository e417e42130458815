#pragma once
// The order of a file list's names: ASCII letters compared without case, as
// CompareIgnoringCase does, with the same sign. Names of one list mostly share a long
// prefix, so the bytes that are equal as they stand are passed over before folding.

#include <string_view>

[[nodiscard]] int CompareFileNames(std::string_view a, std::string_view b) noexcept;
