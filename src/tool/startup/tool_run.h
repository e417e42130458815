#pragma once
// What the main function holds for one run and hands to the road it dispatches to: the
// tool folder (the running program's folder), the program name as the command line
// gave it, the parsed options, the tool's own files and the tool log.

#include <string>

#include "foundation/files/file_location.h"
#include "history/toollog/tool_logger.h"
#include "tool/options/command_line_options.h"
#include "tool/request/request_document.h"

inline constexpr std::string_view kHistoryFileName = "Ferrio.db";
inline constexpr std::string_view kResponseFileName = "FerrioResponse";
// The folder made inside the -remotedir folder to receive the request.
inline constexpr std::string_view kRequestFolderName = "ferrio";

struct ToolRun {
    FileLocation toolFolder;
    std::string programName;
    CommandLineOptions options;
    FileLocation historyFile;
    FileLocation requestFile;
    FileLocation responseFile;
    ToolLogger* log = nullptr;
};

// Runs the whole program for the arguments (argv[0] is the program path) and answers the
// exit code: 0 done, 1 a failure, 2 a usage error or a missing input. A failure from
// outside the system's own exception classes, or a broken internal requirement, also
// writes a crash report (crash_report.h) and says where it is. Never throws.
int RunFerrio(int argc, const char* const* argv);
