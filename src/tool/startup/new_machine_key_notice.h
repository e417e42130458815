#pragma once
// The word the user gets when a run makes a new machine key, once, on the console, in the
// tool log and in the debug log: "A new machine key was made: {file}." When a password
// obscured under some key is stored in the registry then, it adds "Passwords stored under
// an earlier key cannot be opened with it and must be given again." Installed on the main
// thread before any road starts; the notice itself may come from any thread.

#include "history/toollog/tool_logger.h"

// echo: whether the tool log copies its lines to the "debug" channel; the notice then
// reaches the debug log through it rather than on the "critical" channel as well.
void AnnounceNewMachineKeys(DebugEcho echo);
