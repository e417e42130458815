#pragma once
// The rules that refuse options which do not go together, applied in their order; the
// first that refuses wins. Rule 21 (the same folder for -cache and -temp) resolves the
// cache folder, whose notices then appear. While another run uses the tool folder, every
// road is refused, the interactive mode too, so that two runs never change the same files. Main
// thread; throws only what resolving the cache folder throws for a name no folder may have.

#include <optional>
#include <string>

#include "foundation/files/file_location.h"
#include "history/toollog/tool_logger.h"
#include "tool/options/command_line_options.h"

enum class UsageHint { Follows, Omitted };

struct OptionRefusal {
    std::string message;
    UsageHint hint = UsageHint::Follows;
};

// HeldByAnotherRun: another run of the tool holds the log file, and so uses the tool folder.
enum class ToolLogState { Closed, Open, HeldByAnotherRun };

[[nodiscard]] ToolLogState ToolLogStateOf(const ToolLogger& log);

// The refusal of the first rule that refuses, or none.
[[nodiscard]] std::optional<OptionRefusal> FindRefusedCombination(const CommandLineOptions& options,
                                                                  const FileLocation& toolFolder,
                                                                  ToolLogState logState,
                                                                  ToolLogger& log);
