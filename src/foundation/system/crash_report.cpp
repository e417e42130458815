/*
 * Writes a text report when a fault escapes a guarded operation, then lets the exception go on.
 * The guard catches it, IsFaultInFlight decides whether it deserves a report, and WriteReport
 * gathers the details, reads the registry settings and hands the text to the rotation. The helpers
 * learn about the exception by rethrowing it or asking the C++ runtime, so they work only while it
 * is being handled. Errors inside the reporting are swallowed, so they cannot replace the original
 * failure.
 */
#include "foundation/system/crash_report.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <typeinfo>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "foundation/platform/ferrio_locations.h"
#include "foundation/platform/folder_paths.h"
#include "foundation/registry/registry.h"
#include "foundation/registry/vendor_registry_keys.h"
#include "foundation/system/crash_report_rotation.h"
#include "foundation/templates/message_template.h"

namespace {

// Reports tell of the user's work, so they are private to the user.
constexpr mode_t kNewReportMode = 0600;
// Folders need the execute bit as well, or their owner could not open files in them.
constexpr mode_t kNewReportFolderMode = 0700;

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path without the extension of its file name ("tool.exe" -> "tool").
std::string WithoutExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot counts only inside the file name and not as its first character: "/opt/v1.2/tool" and
    // "/opt/.tool" stay whole. Without a slash, npos + 1 wraps to 0, so ".tool" stays whole too.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == slash + 1) {
        return path;
    }
    return path.substr(0, dot);
}

// Names even types that are not classes: after "throw 42" the answer is "int".
std::string CurrentExceptionTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) {
        return "unknown";
    }
    int status = 0;
    // The demangled name is allocated with malloc, hence the free deleter; if demangling fails,
    // the mangled name is used.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : type->name();
}

// The class and message of the exception in flight.
void DescribeForReport(std::string& typeName, std::string& message) {
    // The rethrow lets the catch clauses sort the exception by type. With none in flight it would
    // end the process. Types caught by the last clause leave the message empty.
    try {
        throw;
    } catch (const DebuggableException& error) {
        typeName = ExceptionTypeName(error);
        message = error.GetMessageText();
    } catch (const std::exception& error) {
        typeName = ExceptionTypeName(error);
        message = error.what();
    } catch (...) {
        typeName = CurrentExceptionTypeName();
    }
}

std::string ReportText(const CrashReportSite& site, std::uint32_t dumpType,
                       const std::string& typeName, const std::string& message) {
    std::string text(kCrashReportHeading);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char time[64] = "";
    // If the conversion fails, the time stays an empty string and the report goes on.
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S %z", &local);
    }
    char threadName[32] = "";
    ::pthread_getname_np(::pthread_self(), threadName, sizeof threadName);
    text.append("Time: ").append(time).append("\n");
    text.append("Program: ").append(site.programPath).append("\n");
    text.append("Process: ").append(std::to_string(::getpid())).append("\n");
    text.append("Thread: ")
        .append(std::to_string(::syscall(SYS_gettid)))
        .append(" \"")
        .append(threadName)
        .append("\"\n");
    text.append("Report type: ").append(std::to_string(dumpType)).append("\n");
    text.append("Exception: ").append(typeName).append("\n");
    text.append("Message: ").append(message).append("\n");
    text.append("Backtrace (where the failure was caught):\n");
    // At most 64 frames are kept. The stack has already unwound to the catch block, so the frames
    // that threw are not among them.
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    // The array and its strings are one malloc block, so a single free releases both; if it is
    // null, each frame prints as "?".
    const std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count),
                                                               &std::free);
    for (int i = 0; i < count; ++i) {
        text.append("  ").append(symbols ? symbols.get()[i] : "?").append("\n");
    }
    return text;
}

CrashReportOutcome WriteReport(const CrashReportSite& site) {
    if (!IsFaultInFlight()) {
        return {};
    }
    std::string typeName;
    std::string message;
    DescribeForReport(typeName, message);
    // Only 0 stops the report; any other number lets it go on.
    std::uint32_t enabled = 1;
    ReadRegistryDword(RegistryRoot::LocalMachine, kVendorRegistryKey, "WriteMiniDumps", enabled);
    if (enabled == 0) {
        return {};
    }
    // This number is only printed in the report and does not change what is gathered.
    std::uint32_t dumpType = 0;
    ReadRegistryDword(RegistryRoot::CurrentUser, kVendorRegistryKey, "MINIDUMP_TYPE", dumpType);

    const std::string programName = FileNameOf(site.programPath);
    // A site without a program path, or with one ending in a slash, has no name to give the
    // report.
    if (programName.empty()) {
        return {};
    }
    std::string stem;
    // The stem is the report path before its number and extension. For "/opt/tool.exe" it is
    // "/opt/tool", and a limit of 5 gives "/opt/tool_0.dmp" to "/opt/tool_4.dmp".
    if (site.userName == "SYSTEM") {
        stem = WithoutExtension(site.programPath);
    } else {
        const std::string folder =
            WindowsPlatform::UserCrashReportFolder(site.localApplicationData);
        // A nonzero code means failure, which is returned with its reason so that the user can be
        // told.
        if (const std::uint32_t code =
                WindowsPlatform::MakeFolderWithParents(folder, kNewReportFolderMode)) {
            return CrashReportNotWritten(folder, code);
        }
        stem = WithoutExtension(folder + "/" + programName);
    }
    std::uint32_t limit = 5;
    ReadRegistryDword(RegistryRoot::LocalMachine, kVendorRegistryKey, "MaxDumpFiles", limit);
    return WriteReportInRotation(stem, limit, ReportText(site, dumpType, typeName, message),
                                 kNewReportMode);
}

}  // namespace

// The first matching clause decides, so the specific types must stay above DebuggableException,
// which would otherwise claim any derived from it and answer false.
bool IsFaultInFlight() {
    try {
        throw;
    } catch (const NonDumpableException&) {
        return false;
    } catch (const RequirementFailure&) {
        return true;
    } catch (const CopiedStdException&) {
        // They stand for exceptions from outside the system's classes, carried from
        // another thread.
        return true;
    } catch (const ExceptionCannotBeCopied&) {
        return true;
    } catch (const DebuggableException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (...) {
        return true;
    }
}

CrashReportSite CurrentCrashReportSite() {
    CrashReportSite site;
    std::vector<char> buffer(4096);
    // readlink adds no terminator, so the returned length sets the end. On failure the path stays
    // empty and no report is written.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length > 0) {
        site.programPath.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    if (::geteuid() == 0) {
        site.userName = "SYSTEM";
    } else {
        struct passwd entry {};
        struct passwd* found = nullptr;
        std::vector<char> names(16384);
        // A return of 0 with a null result means that the user has no entry, so both are tested.
        // The name lies in the local buffer and must be copied out here.
        if (::getpwuid_r(::geteuid(), &entry, names.data(), names.size(), &found) == 0 &&
            found != nullptr) {
            site.userName = found->pw_name;
        }
    }
    site.localApplicationData = WindowsPlatform::UserDataFolder();
    return site;
}

CrashReportOutcome WriteCrashReportForCurrentException(const CrashReportSite& site) {
    // Needed because the bare throw in IsFaultInFlight would terminate the process if nothing were
    // being handled.
    if (!std::current_exception()) {
        return {};
    }
    try {
        return WriteReport(site);
    } catch (...) {
        return {};
    }
}

void RunWithCrashReports(const std::function<void()>& operation, CrashReportOutcome& report,
                         const CrashReportSite& site) {
    // Clears any earlier outcome, so a run that succeeds leaves no stale notice.
    report = {};
    try {
        operation();
    } catch (...) {
        report = WriteCrashReportForCurrentException(site);
        // Passes on the same exception object, so outer handlers still see its original type.
        throw;
    }
}

std::string CrashReportNotice(const CrashReportOutcome& report) {
    // No path means a failure text or, when no report was due, an empty one.
    if (report.path.empty()) return report.failure;
    return std::string(
        FormatText(LiteralFormatText("A crash report was written to {path}.").Append(report.path))
            .view());
}
