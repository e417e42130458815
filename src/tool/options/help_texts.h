#pragma once
// The texts that help and usage errors print, each message through the log's
// PrintConsoleMessage (standard output only, never the log file). The command name is
// the program path as the command line gave it.

#include <string_view>

#include "history/toollog/tool_logger.h"

// The -help text, then the usage lines.
void PrintHelp(std::string_view commandName, ToolLogger& log);
void PrintUsage(std::string_view commandName, ToolLogger& log);
// The -helpfilter text.
void PrintFilterHelp(ToolLogger& log);
// "For usage and options, use {cmdName} -help", after every usage error.
void PrintUsageHint(std::string_view commandName, ToolLogger& log);
// What -cligather says when no request lies beside the tool.
void PrintCannotDetermine(std::string_view commandName, ToolLogger& log);
