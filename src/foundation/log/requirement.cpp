/*
 * Reports a broken invariant in two steps: a line on the "critical" channel, then, for the
 * throwing variant, an exception with the same file name, line and expression. Both cut the path
 * down to its file name first.
 */
#include "foundation/log/requirement.h"

#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/base/number_text.h"
#include "foundation/base/utf_transcoding.h"
#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"

namespace {

// The last component of a path written with either separator.
std::string_view SourceFileName(std::string_view path) {
    // "C:\src\tool\site.cpp" gives "site.cpp", a path without a separator stays whole, and "tool/"
    // gives an empty name.
    auto separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

void LogRequirementFailure(const char* file, int line, const char* expression) {
    if (!IsLogChannelEnabled("critical")) return;
    LogLine("critical") << "REQUIREMENT FAILURE: " << expression << " (" << SourceFileName(file)
                        << ":" << line << ")";
}

void FailRequirement(const char* file, int line, const char* expression) {
    // Logged first, so the failure leaves its line even if building the message below throws.
    LogRequirementFailure(file, line, expression);
    AutoUString<UTF8> fileName = UTF8FromSystemCodePage(SourceFileName(file));
    AutoUString<UTF8> expressionText = UTF8FromSystemCodePage(expression);
    ConstData<11> lineText = FormatDecimalInt32(line, 1);
    AutoUString<UTF8> message =
        FormatText(LiteralFormatText("Requirement failure at {f}: {n} ({s})")
                       .Append(fileName)
                       .Append(lineText)
                       .Append(expressionText));
    throw RequirementFailure(UTF8Message{message.view()});
}
