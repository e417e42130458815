/*
 * Ages out log files by their last write time, not by the date in their names. Both rotations end
 * in one helper that walks a wildcard pattern and deletes what lies before a cutoff. Debug logs
 * take a step before that: a log from another local day is first moved to a dated name, which the
 * same pattern then covers.
 */
#include "history/toollog/log_rotation.h"

#include <string>

#include "data/directories/file_item.h"
#include "data/directories/file_loop.h"
#include "data/directories/file_operations.h"
#include "data/files/file_attributes.h"
#include "history/toollog/tool_log_names.h"

namespace {

constexpr TimeInterval kMicrosecondsPerDay = 86'400'000'000;

// The instant `days` days before now, held at the start of the calendar (0000-01-01
// 00:00 UTC) when the retention reaches further back: the command line takes retentions
// whose microseconds no 64-bit count holds.
TimeInterval RetentionCutoff(TimeInterval now, std::int32_t days) {
    const TimeInterval calendarStart =
        DateTime(Date{1, 1, 0}, TimeOfDay{}, ZoneOffset{}).ToMicrosecondsSinceEpoch();
    if (now <= calendarStart) return calendarStart;
    const TimeInterval reachableDays = (now - calendarStart) / kMicrosecondsPerDay;
    // The days are compared before they are multiplied, which keeps the product within 64 bits:
    // 2,147,483,647 days would be about 1.9e20 microseconds, while the limit is about 9.2e18.
    if (days > reachableDays) return calendarStart;
    return now - days * kMicrosecondsPerDay;
}

void DeleteFilesOlderThan(const FileLocation& folder, std::string_view pattern, std::int32_t days,
                          TimeInterval now) {
    if (days <= 0) return;
    const TimeInterval cutoff = RetentionCutoff(now, days);
    for (FileLoop loop(folder, pattern); loop.More(); loop.Next()) {
        const FileItem& item = loop.GetItem();
        if ((item.GetAttributes() & kFileAttributeDirectory) != 0) continue;
        // The comparison is strict, so a file written exactly at the cutoff stays.
        if (item.GetModificationTime() < cutoff) DeleteFileChecked(item.GetLocation());
    }
}

Date LocalDateOf(TimeInterval instant) { return DateTime(instant, GetLocalZoneOffset()).date; }

}  // namespace

void RotateToolLogs(const FileLocation& toolFolder, std::string_view programPath, std::int32_t days,
                    TimeInterval now) {
    DeleteFilesOlderThan(toolFolder, ToolLogPattern(ToolLogStem(programPath)), days, now);
}

void RotateDebugLogs(const FileLocation& toolFolder, std::int32_t days, TimeInterval now) {
    const FileLocation debugLog(toolFolder, DebugLogFileName());
    FileItem item;
    if (item.Find(debugLog) && (item.GetAttributes() & kFileAttributeDirectory) == 0) {
        // The copy is named after the day of the last write, not the day of the rotation: a log
        // last written on 2024-03-04 and rotated on 2024-03-05 becomes
        // "FerrioDebugOut20240304.txt".
        const Date written = LocalDateOf(item.GetModificationTime());
        if (!(written == LocalDateOf(now))) {
            const FileLocation rotated(toolFolder, RotatedDebugLogFileName(written));
            // Clears the target name first, so that the move finds it free.
            DeleteIfExists(rotated);
            MoveFileChecked(debugLog, rotated);
        }
    }
    DeleteFilesOlderThan(toolFolder, DebugLogPattern(), days, now);
}
