#pragma once
// Crash reports: when a fault of the program escapes a guarded operation, a text report
// (time, process, thread, exception class and message, a backtrace of the guard) is
// written before the failure goes on to the caller's handlers. A failure that the system
// names and explains is no fault and writes none (IsFaultInFlight, the one rule of every
// mode). Reports go into the user's own crash-report folder; root's, as the Windows
// SYSTEM account's, beside the program. Registry settings switch reports off and bound
// how many are kept in the folder's rotation (crash_report_rotation.h). Writing a report
// never throws; any thread may do it.

#include <functional>
#include <string>
#include <string_view>

#include "foundation/system/crash_report_rotation.h"

// Where reports go and whose they are: CurrentCrashReportSite describes this process; a
// site without a program path (the empty one) writes none.
struct CrashReportSite {
    std::string programPath;           // the running program's file
    std::string userName;              // "SYSTEM" for root
    std::string localApplicationData;  // the user's local application-data folder
};

CrashReportSite CurrentCrashReportSite();

// Whether the exception in flight is a fault of the program rather than a failure that
// the system names and explains: an exception from outside the system's own classes
// (also one carried from another thread), or a broken internal requirement. Running out
// of memory is the machine's state, and a NonDumpableException an expected outcome,
// not faults. Call it from a catch block.
[[nodiscard]] bool IsFaultInFlight();

// Writes a report for the exception in flight when it is a fault; call it from a catch
// block. Answers the report's path, or why a fault's report could not be written.
CrashReportOutcome WriteCrashReportForCurrentException(const CrashReportSite& site);

// Runs the operation; an exception escaping it is reported, then rethrown. report
// answers the report's path, or why a fault's report could not be written.
void RunWithCrashReports(const std::function<void()>& operation, CrashReportOutcome& report,
                         const CrashReportSite& site);

// What tells the user about the report: "A crash report was written to {path}.", or why
// none could be; empty when none was due.
std::string CrashReportNotice(const CrashReportOutcome& report);
