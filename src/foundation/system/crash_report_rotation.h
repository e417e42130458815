#pragma once
// Where a new crash report goes among the reports already in its folder. With a limit
// of one there is one report, "{stem}.dmp"; else reports are numbered "{stem}_{n}.dmp",
// n below the limit (0: no limit). A report takes the first free number; with every
// number taken it replaces the oldest report of the folder. Only the folder's own files
// decide, so reports of other folders never count, and a file that is not a report (it
// does not begin with the report's heading, or is no regular file) is never replaced.
// Writers of one folder exclude each other while they choose and write; when no report
// can be written, the outcome says why in words. Any thread; throws nothing but
// std::bad_alloc.

#include <cstdint>
#include <string>
#include <string_view>

// The first line of every crash report, by which a file is known as one.
inline constexpr std::string_view kCrashReportHeading = "Crash report\n";

// What became of a report that was due: the path it was written to, or why none could
// be, a sentence of its own; both empty when none was due.
struct CrashReportOutcome {
    std::string path;
    std::string failure;
};

// Writes the report (text, beginning with the heading) with the new file's mode.
CrashReportOutcome WriteReportInRotation(const std::string& stem, std::uint32_t limit,
                                         std::string_view text, mode_t mode);

// "No crash report could be written to {where}: {why}": why ends with its own period;
// the second form gives the system's text of the Windows code as why.
[[nodiscard]] CrashReportOutcome CrashReportNotWritten(std::string_view where,
                                                       std::string_view why);
[[nodiscard]] CrashReportOutcome CrashReportNotWritten(std::string_view where, std::uint32_t code);
