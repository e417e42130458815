#pragma once
// Reading a Mendule's "Source Release Date": "06 Nov 1994" (a one-digit day allowed,
// month abbreviations in English with their capitals) or "11/6/1994" (month, day, year).
// Any other text gives no date. Pure; any thread.

#include <optional>
#include <string_view>

#include "foundation/time/date.h"

[[nodiscard]] std::optional<Date> ParseSourceReleaseDate(std::string_view text);
