#pragma once
// One line of the parts on the "debug" channel, built only when that channel is enabled.
// Formatting failures propagate, as LogLine's do. Any thread.

#include "foundation/log/log_line.h"

template <typename... Parts>
void LogGatherDebug(const Parts&... parts) {
    if (!IsLogChannelEnabled("debug")) return;
    LogLine line("debug");
    (line << ... << parts);
}
