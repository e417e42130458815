/*
 * Builds the names and wildcard patterns by which logs are written and later found again for
 * rotation. Names and patterns share the stem or base name, so a change to one must be matched in
 * the other.
 */
#include "history/toollog/tool_log_names.h"

#include "foundation/files/file_name.h"

namespace {

// "YYYYMMDD": the date as the rotated debug logs carry it.
std::string CompactDate(const Date& date) {
    std::string text(FormatDateISOLike(date).view());
    std::erase(text, '-');
    return text;
}

}  // namespace

std::string ToolLogStem(std::string_view programPath) {
    const std::size_t separator = programPath.find_last_of("/\\");
    const std::string_view name =
        separator == std::string_view::npos ? programPath : programPath.substr(separator + 1);
    // "/opt/tools/Tool.exe" gives "Tool"; a path that ends in a separator has an empty name and
    // falls back to "Ferrio".
    const std::string_view stem = RemoveExtension(name);
    return stem.empty() ? std::string("Ferrio") : std::string(stem);
}

std::string ToolLogFileName(std::string_view stem, const Date& date) {
    return std::string(stem) + "_" + std::string(FormatDateISOLike(date).view()) + ".log";
}

std::string ToolLogPattern(std::string_view stem) { return std::string(stem) + "_*.log"; }

std::string DebugLogFileName() {
    return std::string(kDebugLogBaseName) + "." + std::string(kDebugLogExtension);
}

std::string RotatedDebugLogFileName(const Date& lastWriteDate) {
    return std::string(kDebugLogBaseName) + CompactDate(lastWriteDate) + "." +
           std::string(kDebugLogExtension);
}

// The star also matches nothing, so the pattern takes in the current "FerrioDebugOut.txt" besides
// the dated copies.
std::string DebugLogPattern() {
    return std::string(kDebugLogBaseName) + "*." + std::string(kDebugLogExtension);
}
