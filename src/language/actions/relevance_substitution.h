#pragma once
// Finding relevance substitutions ("{...}") in a command's argument, where "{{" outside
// and "}}" inside a substitution are literal braces. Stateless.

#include <cstdint>
#include <string_view>

// True when at least one substitution is closed. Throws RelevanceSubstitutionSyntaxError
// with the given line when the argument ends inside an open one.
[[nodiscard]] bool HasRelevanceSubstitution(std::string_view argument, std::uint32_t line);
