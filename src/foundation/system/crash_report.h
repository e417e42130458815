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
// block. Answers the report's path, or empty when none was written.
std::string WriteCrashReportForCurrentException(const CrashReportSite& site);

// Runs the operation; an exception escaping it is reported, then rethrown. reportPath
// answers the report's path, or empty when none was written.
void RunWithCrashReports(const std::function<void()>& operation, std::string& reportPath,
                         const CrashReportSite& site);

// What tells the user where the report is: "A crash report was written to {path}."
std::string CrashReportNotice(std::string_view path);
