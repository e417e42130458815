#include "foundation/system/crash_report_rotation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <charconv>
#include <optional>
#include <set>
#include <vector>

#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/folder_paths.h"
#include "foundation/platform/system_messages.h"
#include "foundation/platform/unique_descriptor.h"
#include "foundation/platform/whole_file.h"
#include "foundation/platform/windows_error_codes.h"
#include "foundation/templates/message_template.h"

namespace {

using WindowsPlatform::FileCalls;

constexpr std::string_view kReportExtension = ".dmp";
// A race with another writer that takes the free number first is tried again this often.
constexpr int kFreeNumberAttempts = 8;

// Holds an exclusive lock on the folder itself, so that no lock file joins the reports;
// a folder that cannot be locked is written without the lock.
class CrashFolderLock {
public:
    explicit CrashFolderLock(const std::string& folder)
        : folder_(FileCalls().Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0)) {
        if (folder_.IsOpen()) static_cast<void>(FileCalls().Flock(folder_.Get(), LOCK_EX));
    }

private:
    WindowsPlatform::UniqueDescriptor folder_;
};

// The rotation number of a report's file name "{base}_{n}.dmp" (n in plain decimal,
// without leading zeros, below the modulus), or none for another name.
std::optional<std::uint64_t> RotationNumberOf(std::string_view name, std::string_view base,
                                              std::uint64_t modulus) {
    if (!name.starts_with(base) || !name.ends_with(kReportExtension)) return std::nullopt;
    name.remove_prefix(base.size());
    name.remove_suffix(kReportExtension.size());
    if (name.size() < 2 || name[0] != '_') return std::nullopt;
    const std::string_view digits = name.substr(1);
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number >= modulus) {
        return std::nullopt;
    }
    return number;
}

// The file's modification time when it is a regular file that begins as a report.
std::optional<timespec> ReportTime(const std::string& path) {
    struct stat status {};
    if (FileCalls().LStat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    std::string start;
    if (WindowsPlatform::ReadWholeFile(path, start, kCrashReportHeading.size()) != ERROR_SUCCESS ||
        start != kCrashReportHeading) {
        return std::nullopt;
    }
    return status.st_mtim;
}

bool IsEarlier(const timespec& left, const timespec& right) {
    return left.tv_sec != right.tv_sec ? left.tv_sec < right.tv_sec : left.tv_nsec < right.tv_nsec;
}

std::string ReportPath(const std::string& stem, std::uint64_t number) {
    return stem + "_" + std::to_string(number) + std::string(kReportExtension);
}

// A report written to path, or why the file could not be written there.
CrashReportOutcome WrittenOrWhyNot(const std::string& path, std::uint32_t code) {
    if (code == ERROR_SUCCESS) return {path, {}};
    return CrashReportNotWritten(path, code);
}

// Puts the report in place of the report at path.
CrashReportOutcome ReplaceReport(const std::string& path, std::string_view text, mode_t mode) {
    return WrittenOrWhyNot(path, WindowsPlatform::ReplaceFileAtomically(path, text, mode));
}

// The numbers of the rotation that the folder's entries take, reports or not.
std::set<std::uint64_t> TakenNumbers(const std::string& folder, std::string_view base,
                                     std::uint64_t modulus) {
    std::vector<std::string> names;
    std::set<std::uint64_t> taken;
    if (FileCalls().ListDirectory(folder.c_str(), names) != 0) return taken;
    for (const std::string& name : names) {
        if (const std::optional<std::uint64_t> number = RotationNumberOf(name, base, modulus)) {
            taken.insert(*number);
        }
    }
    return taken;
}

CrashReportOutcome WriteNumberedReport(const std::string& stem, std::uint32_t limit,
                                       std::string_view text, mode_t mode) {
    // No limit counts as the largest one.
    const std::uint64_t modulus = limit == 0 ? 4294967295u : limit;
    const std::string folder = WindowsPlatform::FolderOfPath(stem);
    const std::string base = stem.substr(stem.rfind('/') + 1);
    for (int attempt = 0; attempt < kFreeNumberAttempts; ++attempt) {
        const std::set<std::uint64_t> taken = TakenNumbers(folder, base, modulus);
        std::uint64_t number = 0;
        while (number < modulus && taken.contains(number)) ++number;
        if (number == modulus) break;
        const std::string path = ReportPath(stem, number);
        const std::uint32_t code = WindowsPlatform::CreateFileAtomically(path, text, mode);
        if (code != ERROR_FILE_EXISTS) return WrittenOrWhyNot(path, code);
    }
    // Every number is taken: the oldest report makes way.
    std::optional<std::string> oldest;
    timespec oldestTime{};
    for (const std::uint64_t number : TakenNumbers(folder, base, modulus)) {
        const std::string path = ReportPath(stem, number);
        const std::optional<timespec> time = ReportTime(path);
        if (time && (!oldest || IsEarlier(*time, oldestTime))) {
            oldest = path;
            oldestTime = *time;
        }
    }
    if (oldest) return ReplaceReport(*oldest, text, mode);
    // Reports only ever replace reports: the user's files keep every name.
    return CrashReportNotWritten(
        folder, FormatText(LiteralFormatText("every name that the rotation of {count} reports "
                                             "gives ({first} to {last}) is taken by a file that "
                                             "is not a crash report. Move those files away, or "
                                             "raise the machine setting MaxDumpFiles.")
                               .Append(std::to_string(modulus))
                               .Append(ReportPath(base, 0))
                               .Append(ReportPath(base, modulus - 1)))
                    .view());
}

}  // namespace

CrashReportOutcome WriteReportInRotation(const std::string& stem, std::uint32_t limit,
                                         std::string_view text, mode_t mode) {
    const CrashFolderLock lock(WindowsPlatform::FolderOfPath(stem));
    if (limit != 1) return WriteNumberedReport(stem, limit, text, mode);
    const std::string path = stem + std::string(kReportExtension);
    const std::uint32_t code = WindowsPlatform::CreateFileAtomically(path, text, mode);
    if (code != ERROR_FILE_EXISTS) return WrittenOrWhyNot(path, code);
    if (ReportTime(path)) return ReplaceReport(path, text, mode);
    return CrashReportNotWritten(
        path,
        "the one name that a rotation of 1 report gives is taken by a file that is not "
        "a crash report. Move that file away, or raise the machine setting "
        "MaxDumpFiles.");
}

CrashReportOutcome CrashReportNotWritten(std::string_view where, std::string_view why) {
    return {{},
            std::string(FormatText(LiteralFormatText("No crash report could be written to "
                                                     "{where}: {why}")
                                       .Append(where)
                                       .Append(why))
                            .view())};
}

CrashReportOutcome CrashReportNotWritten(std::string_view where, std::uint32_t code) {
    return CrashReportNotWritten(
        where, SystemMessageFor(code).value_or("Windows Error " + std::to_string(code) + "."));
}
