/*
 * Builds one line of the job debug trace and appends it to the file named by a client setting,
 * with a process-wide lock around the whole step.
 */
#include "history/jobthreads/job_trace.h"

#include "data/files/file_paths.h"
#include "data/files/file_writer.h"
#include "data/settings/subsection_settings.h"
#include "foundation/log/display_escapes.h"
#include "foundation/threads/critical_section.h"
#include "history/jobthreads/job_thread.h"

namespace {

constexpr std::string_view kTraceSetting = "_CVNClient_JobThread_DebugOutPath";

CriticalSection& TraceLock() {
    static CriticalSection lock;
    return lock;
}

}  // namespace

std::string FormatJobTraceLine(const DateTime& local, std::string_view text) {
    char zone[8];
    ByteRange zoneRange(zone, zone + sizeof zone);
    FormatZoneOffset(zoneRange, local.zone);
    std::string line = "At ";
    line += FormatTimeOfDay(local.time).view();
    line += ' ';
    // The formatter moves current past what it wrote, so only those characters are appended and no
    // terminator is needed.
    line.append(zone, zoneRange.current);
    line += ' ';
    line += EscapeForDisplay(text);
    line += '\n';
    return line;
}

void JobThread::DebugTrace(std::string_view text) {
    // Taken before the clock is read and held until the write ends, so lines from this process
    // stand whole and in the order of their clock readings.
    CriticalSectionGuard guard(TraceLock());
    FileLocation traceFile;
    ReadClientSetting(kTraceSetting, traceFile, FileLocation());
    if (traceFile.IsEmpty()) return;
    const std::string line = FormatJobTraceLine(DateTime::CurrentLocal(), text);
    WindowsPlatform::FileWritingPath file;
    file.OpenAlways(traceFile);
    FileWriter(file).Write(line);
}
