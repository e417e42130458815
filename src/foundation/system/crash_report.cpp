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
#include <typeinfo>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "foundation/platform/ferrio_locations.h"
#include "foundation/platform/folder_paths.h"
#include "foundation/platform/whole_file.h"
#include "foundation/registry/registry.h"
#include "foundation/registry/vendor_registry_keys.h"
#include "foundation/templates/message_template.h"

namespace {

// Reports tell of the user's work, so they are private to the user.
constexpr mode_t kNewReportMode = 0600;
constexpr mode_t kNewFolderMode = 0700;

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path without the extension of its file name ("tool.exe" -> "tool").
std::string WithoutExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == slash + 1) {
        return path;
    }
    return path.substr(0, dot);
}

std::uint32_t ReadCounter(const RegistryKeyNode& key, const std::string& programName) {
    std::uint32_t number = 0;
    const RegistryValue* counter = key.FindValue(programName);
    if (counter != nullptr && counter->type == REG_DWORD && counter->data.size() == 4) {
        for (int i = 3; i >= 0; --i) {
            number = (number << 8) |
                     static_cast<unsigned char>(counter->data[static_cast<std::size_t>(i)]);
        }
    }
    return number;
}

void StoreCounter(RegistryKeyNode& key, const std::string& programName, std::uint32_t number) {
    const char data[4] = {static_cast<char>(number & 0xFF), static_cast<char>((number >> 8) & 0xFF),
                          static_cast<char>((number >> 16) & 0xFF),
                          static_cast<char>(number >> 24)};
    key.SetValue(programName, REG_DWORD, std::string(data, 4));
}

// Writes the report as "{stem}_{n}.dmp" with the first number of the rotation, from the
// stored counter on, that no file has, and stores the number after it; all under the
// registry's lock. A report never replaces another: the counter is shared by every
// folder and process of the user, so a number's file may hold a report that it did not
// number. With every number of the rotation taken, none is written. Answers the path,
// or empty.
std::string WriteNumberedReport(const std::string& stem, const std::string& programName,
                                std::uint32_t limit, std::string_view text) {
    const std::uint32_t modulus = limit == 0 ? 4294967295u : limit;
    std::string written;
    static_cast<void>(GetRegistryHive(RegistryRoot::CurrentUser).Change([&](RegistryKeyNode& root) {
        RegistryKeyNode& key = root.CreatePath(VendorRegistryKeyPath("Minidumps"));
        std::uint32_t number = ReadCounter(key, programName);
        for (std::uint32_t tried = 0; tried < modulus; ++tried) {
            const std::string path = stem + "_" + std::to_string(number) + ".dmp";
            const std::uint32_t code =
                WindowsPlatform::CreateFileAtomically(path, text, kNewReportMode);
            number = static_cast<std::uint32_t>((std::uint64_t{number} + 1) % modulus);
            if (code == ERROR_SUCCESS) {
                written = path;
                StoreCounter(key, programName, number);
                return ERROR_SUCCESS;
            }
            if (code != ERROR_FILE_EXISTS) return code;
        }
        return ERROR_FILE_EXISTS;
    }));
    return written;
}

std::string CurrentExceptionTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) {
        return "unknown";
    }
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : type->name();
}

// The class and message of the exception in flight; false when it must not be reported.
bool DescribeForReport(std::string& typeName, std::string& message) {
    try {
        throw;
    } catch (const NonDumpableException&) {
        return false;
    } catch (const DebuggableException& error) {
        typeName = ExceptionTypeName(error);
        message = error.GetMessageText();
    } catch (const std::exception& error) {
        typeName = ExceptionTypeName(error);
        message = error.what();
    } catch (...) {
        typeName = CurrentExceptionTypeName();
    }
    return true;
}

std::string ReportText(const CrashReportSite& site, std::uint32_t dumpType,
                       const std::string& typeName, const std::string& message) {
    std::string text = "Crash report\n";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char time[64] = "";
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
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    const std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count),
                                                               &std::free);
    for (int i = 0; i < count; ++i) {
        text.append("  ").append(symbols ? symbols.get()[i] : "?").append("\n");
    }
    return text;
}

std::string WriteReport(const CrashReportSite& site) {
    std::string typeName;
    std::string message;
    if (!DescribeForReport(typeName, message)) {
        return {};
    }
    std::uint32_t enabled = 1;
    ReadRegistryDword(RegistryRoot::LocalMachine, kVendorRegistryKey, "WriteMiniDumps", enabled);
    if (enabled == 0) {
        return {};
    }
    std::uint32_t dumpType = 0;
    ReadRegistryDword(RegistryRoot::CurrentUser, kVendorRegistryKey, "MINIDUMP_TYPE", dumpType);

    const std::string programName = FileNameOf(site.programPath);
    if (programName.empty()) {
        return {};
    }
    std::string stem;
    if (site.userName == "SYSTEM") {
        stem = WithoutExtension(site.programPath);
    } else {
        const std::string folder =
            WindowsPlatform::UserCrashReportFolder(site.localApplicationData);
        if (WindowsPlatform::MakeFolderWithParents(folder, kNewFolderMode) != ERROR_SUCCESS) {
            return {};
        }
        stem = WithoutExtension(folder + "/" + programName);
    }
    std::uint32_t limit = 5;
    ReadRegistryDword(RegistryRoot::LocalMachine, kVendorRegistryKey, "MaxDumpFiles", limit);
    const std::string text = ReportText(site, dumpType, typeName, message);
    if (limit != 1) {
        return WriteNumberedReport(stem, programName, limit, text);
    }
    const std::string path = stem + ".dmp";
    return WindowsPlatform::CreateFileAtomically(path, text, kNewReportMode) == ERROR_SUCCESS
               ? path
               : std::string();
}

}  // namespace

CrashReportSite CurrentCrashReportSite() {
    CrashReportSite site;
    std::vector<char> buffer(4096);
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
        if (::getpwuid_r(::geteuid(), &entry, names.data(), names.size(), &found) == 0 &&
            found != nullptr) {
            site.userName = found->pw_name;
        }
    }
    site.localApplicationData = WindowsPlatform::UserDataFolder();
    return site;
}

std::string WriteCrashReportForCurrentException(const CrashReportSite& site) {
    if (!std::current_exception()) {
        return {};
    }
    try {
        return WriteReport(site);
    } catch (...) {
        return {};
    }
}

void RunWithCrashReports(const std::function<void()>& operation, std::string& reportPath,
                         const CrashReportSite& site) {
    reportPath.clear();
    try {
        operation();
    } catch (...) {
        reportPath = WriteCrashReportForCurrentException(site);
        throw;
    }
}

std::string CrashReportNotice(std::string_view path) {
    return std::string(
        FormatText(LiteralFormatText("A crash report was written to {path}.").Append(path)).view());
}
