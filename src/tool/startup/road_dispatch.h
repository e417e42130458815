#pragma once
// The dispatch to exactly one road, the first whose condition holds: import (-run),
// site list (-site), download from a file list (-download), create request
// (-remotedir), re-check the cache (-resync), status (-status), the interactive mode
// (no -cligather; without a terminal it names the option of its step and fails before
// anything changes), exchange (-cligather). Main thread; a road's failures leave as its
// own exceptions.

#include <string>

#include "foundation/progress/progress_receiver.h"
#include "tool/progress/thread_interruptor.h"
#include "tool/startup/tool_run.h"

// Whether the options leave the run to the interactive mode, whose result is the exit
// code as it stands: it reports its own outcome.
[[nodiscard]] bool IsInteractiveRoad(const CommandLineOptions& options);

// Whether the options lead to the status road, which only reads the history: the run
// then never saves it.
[[nodiscard]] bool IsStatusRoad(const CommandLineOptions& options);

// What the road of the options does, in words that follow "Could not" when a file fails
// it: "import the response /opt/ferrio/FerrioResponse".
[[nodiscard]] std::string RoadInWords(const ToolRun& run);

// Answers 0, or 2 when the road found its input missing; the interactive mode answers
// its own result.
[[nodiscard]] int DispatchRoad(const ToolRun& run, ProgressReceiver& progress,
                               ThreadInterruptor& interruptor);
