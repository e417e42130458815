/*
 * Reports a broken requirement to the "critical" log channel and, through FailRequirement, as a
 * thrown RequirementFailure. Logging comes first, so the failure is recorded even if a caller
 * swallows the exception.
 */
#include "foundation/requirement.h"

#include <string>
#include <string_view>

#include "foundation/debuggable_exception.h"
#include "foundation/log_line.h"

namespace {

// The last component of a path written with either separator.
std::string_view SourceFileName(std::string_view path) {
    auto separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

void LogRequirementFailure(const char* file, int line, const char* expression) {
    // Skips building the line when the channel is off; FailRequirement throws all the same.
    if (!IsLogChannelEnabled("critical")) return;
    LogLine("critical") << "REQUIREMENT FAILURE: " << expression << " (" << SourceFileName(file)
                        << ":" << line << ")";
}

void FailRequirement(const char* file, int line, const char* expression) {
    LogRequirementFailure(file, line, expression);
    std::string message = "Requirement failure at ";
    message += SourceFileName(file);
    message += ": " + std::to_string(line) + " (" + expression + ")";
    throw RequirementFailure(std::string_view(message));
}
