#pragma once
// Lower-casing of UTF-8 text by the converter library's full Unicode case mapping for
// the root locale (so U+0130 becomes "i" and a combining dot). Each call opens its own
// case map; any thread. Failures of the library throw ICUResult.

#include <string>
#include <string_view>

std::string ToLowerCaseUTF8(std::string_view text);
