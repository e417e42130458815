#pragma once
// Reads the arguments that follow the program path into CommandLineOptions, left to
// right, stopping at the first error (the record's ok flag is then false; what was
// recorded before stays). Errors go to the log with LogError, notices of clamped values
// with PrintAndLog. Two options act at once: -temp resolves its folder, which must
// exist, and -tlscipherlist sets the process-wide TLS cipher list. -v, -verbose and
// -debug set the verbose switch; -debug also turns the log's debug echo on. Main
// thread, before any worker exists. Throws only std::bad_alloc.

#include <span>
#include <string>

#include "foundation/files/file_location.h"
#include "history/toollog/tool_logger.h"
#include "tool/options/command_line_options.h"

// Arguments are UTF-8 (the system code page here).
CommandLineOptions ParseCommandLine(std::span<const std::string> arguments,
                                    const FileLocation& toolFolder, ToolLogger& log);

// Whether the whole text is a non-empty cipher list of the accepted characters: "!",
// the characters from "+" to "_" (digits, capitals and ":" among them) and lower-case
// letters.
bool MatchesCipherListPattern(std::string_view list);
