#pragma once
// The number of lines a client reads in an action script: one per command and one per
// body line of "createfile until" and "override"; blank lines are not counted. Block
// rules are not applied; UnknownCommand and the body errors pass to the caller.

#include <cstdint>
#include <string_view>

[[nodiscard]] std::uint32_t CountActionScriptLines(std::string_view script);
