#pragma once
// The action parameters of an action's object: each "ActionParameter" field holds
// "\"name\"=\"value\"" with both texts URL-encoded. Names are ordered byte-wise, a
// prefix first. Any thread; the pattern is compiled once per thread.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

using ActionParameterMap = std::map<std::string, std::string>;

// The decoded name and value, or nothing when the whole text does not have the quoted
// form. A decoded text that is not UTF-8 is read in the deployment encoding. Throws
// CharacterSetResult when the text cannot be converted.
[[nodiscard]] std::optional<std::pair<std::string, std::string>> ReadActionParameter(
    std::string_view text);
