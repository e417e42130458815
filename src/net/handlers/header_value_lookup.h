#pragma once
// The value of a header field in a response head text. Stateless; any thread.

#include <string_view>

// The value of the first line that starts with `name` (same bytes, case included; a
// line starts at the text's start or after CR or LF): after the name and any spaces and
// tabs, up to the next CR or LF or the end. A view into `head`; an empty view with a null
// data pointer when no line starts with the name. Callers pass lower-case names with
// their colon ("content-range:").
[[nodiscard]] std::string_view FindHeaderValue(std::string_view head, std::string_view name);
