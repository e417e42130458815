/*
 * Maps type texts to kinds through one table that both functions share, so a new kind needs a row
 * there as well as an enumerator.
 */
#include "model/kinds/mendule_kind.h"

#include <utility>

#include "foundation/text/ascii_case.h"

namespace {

constexpr std::pair<std::string_view, MenduleKind> kKindNames[] = {
    {"Mendule", MenduleKind::Mendule},
    {"Task", MenduleKind::Task},
    {"Baseline", MenduleKind::Baseline},
    {"Analysis", MenduleKind::Analysis},
    {"ComputerGroup", MenduleKind::ComputerGroup},
};

}  // namespace

std::optional<MenduleKind> FindMenduleKind(std::string_view text) {
    for (const auto& [name, kind] : kKindNames) {
        if (EqualIgnoringCase(text, name)) return kind;
    }
    return std::nullopt;
}

// The throwing form of FindMenduleKind, for callers that cannot go on without a kind.
MenduleKind ParseMenduleKind(std::string_view text) {
    if (const std::optional<MenduleKind> kind = FindMenduleKind(text)) return *kind;
    throw UnknownMenduleType();
}
