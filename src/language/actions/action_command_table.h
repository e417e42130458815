#pragma once
// The constant table of action-script commands: keyword (lower-case, single spaces),
// code and the minimum client version each needs. Searched in table order, where every
// keyword stands before any shorter keyword that is its prefix. Shared read-only.

#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/grammar/version_number.h"

// The codes the parsers act on; every other command is only identified.
enum class ActionCode : std::int32_t {
    None = 0,
    Run = 13,
    Wait = 14,
    Download = 17,
    ContinueIf = 25,
    Comment = 26,
    ActionParameterQuery = 36,
    DownloadAs = 49,
    If = 51,
    ElseIf = 52,
    Else = 53,
    EndIf = 54,
    Parameter = 55,
    CreateFileUntil = 56,
    Prefetch = 57,
    BeginPrefetchBlock = 69,
    AddNohashPrefetchItem = 70,
    AddPrefetchItem = 71,
    EndPrefetchBlock = 72,
    CollectPrefetchItems = 73,
    ExecutePrefetchPlugin = 74,
    Override = 78,
};

struct ActionCommand {
    std::string_view keyword;
    std::int32_t code;
    VersionNumber minimumVersion;
};

std::span<const ActionCommand> ActionCommandTable();

// The first entry whose keyword begins the text (ASCII case ignored); nothing need follow
// the keyword. Null when none does.
const ActionCommand* FindLeadingCommand(std::string_view text) noexcept;

inline bool HasCode(const ActionCommand& command, ActionCode code) noexcept {
    return command.code == static_cast<std::int32_t>(code);
}
