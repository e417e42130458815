#pragma once
// The kind of a Mendule, from its type text: "Mendule", "Task", "Baseline", "Analysis"
// or "ComputerGroup", compared whole and ignoring ASCII case (no blanks trimmed).
// ParseMenduleKind throws UnknownMenduleType for any other text. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

enum class MenduleKind : std::int32_t {
    Mendule = 0,
    Task = 1,
    Baseline = 2,
    Analysis = 3,
    ComputerGroup = 4
};

class UnknownMenduleType : public DebuggableException {};

[[nodiscard]] std::optional<MenduleKind> FindMenduleKind(std::string_view text);
MenduleKind ParseMenduleKind(std::string_view text);
