#pragma once
// The per-site reports of a Mendule load: Mendules (or digest files) that could not be
// read, action scripts with syntax errors, and unusable download statements. Each says
// nothing for an empty list. Templates are filled by the message engine; its exceptions
// pass through. Main thread.

#include <string>
#include <string_view>
#include <vector>

#include "history/toollog/tool_logger.h"
#include "model/digest/site_problems.h"

// One error line per problem, naming the site, the Mendule or file, and the reason.
void ReportUnreadMendules(std::string_view siteName, const SiteProblemReport& problems,
                          ToolLogger& log);
// An error naming the site, the advice, then each entry on the console and in the log.
void ReportSyntaxErrors(std::string_view siteName, const std::vector<std::string>& syntaxErrors,
                        ToolLogger& log);
// A notice naming the site on the console and in the log; the entries in the log only.
void ReportUrlProblems(std::string_view siteName, const std::vector<std::string>& urlProblems,
                       ToolLogger& log);
