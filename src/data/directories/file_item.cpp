/*
 * Looks up one path with lstat and keeps the result as a record with times in microseconds. Find
 * fills the record that the getters read, and it has to succeed before GetModificationTime or
 * SetModificationTime, which otherwise throw through CheckFound. Two helpers convert between
 * timespec and microseconds, and RoundDownToFatTime works on plain time values.
 */
#include "data/directories/file_item.h"

#include <sys/stat.h>

#include "data/files/file_attributes.h"
#include "data/files/internal/file_calls_support.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"

namespace {

TimeInterval ToTimeInterval(const struct timespec& time) {
    return static_cast<TimeInterval>(time.tv_sec) * 1'000'000 + time.tv_nsec / 1000;
}

struct timespec ToTimespec(TimeInterval time) {
    TimeInterval seconds = time / 1'000'000;
    TimeInterval micros = time % 1'000'000;
    // Division truncates towards zero, but tv_nsec must not be negative. A time of -1 gives
    // seconds 0 and micros -1, which become -1 and 999999.
    if (micros < 0) {
        micros += 1'000'000;
        seconds -= 1;
    }
    return timespec{static_cast<time_t>(seconds), static_cast<long>(micros * 1000)};
}

}  // namespace

FileItem::FileItem(const FileLocation& location) {
    if (!Find(location)) throw FileItemError(location.GetText(), 0);
}

bool FileItem::Find(const FileLocation& location) {
    location_ = location;
    // Cleared before the lookup, so a failed Find leaves an empty record and not the previous
    // entry's.
    data_ = FindData();
    found_ = false;
    if (location.IsEmpty()) return false;
    const std::string path = location.ToLongPathForm();
    struct stat status {};
    if (WindowsPlatform::FileCalls().LStat(path.c_str(), &status) != 0) return false;
    data_.attributes = AttributesOfStatus(path, status);
    data_.creationTime = ToTimeInterval(status.st_ctim);
    data_.lastAccessTime = ToTimeInterval(status.st_atim);
    data_.lastWriteTime = ToTimeInterval(status.st_mtim);
    data_.size = static_cast<std::uint64_t>(status.st_size);
    // The name as the system has it; validating it is GetName's business.
    const std::string& text = location.GetText();
    std::size_t separator = text.find_last_of("/\\");
    data_.name = separator == std::string::npos ? text : text.substr(separator + 1);
    found_ = true;
    return true;
}

void FileItem::CheckFound() const {
    if (!found_) throw FileItemError(location_.GetText(), 0);
}

TimeInterval FileItem::GetModificationTime() const {
    CheckFound();
    return data_.lastWriteTime;
}

void FileItem::SetModificationTime(TimeInterval time) {
    CheckFound();
    data_.lastWriteTime = time;
    bool readOnly = (data_.attributes & kFileAttributeReadOnly) != 0;
    if (readOnly && file_support::ClearReadOnly(location_) != 0)
        throw FileItemError(location_.GetText(), 0);
    const std::string path = location_.ToLongPathForm();
    // UTIME_OMIT leaves the access time as it is.
    struct timespec times[2] = {{0, UTIME_OMIT}, ToTimespec(time)};
    bool failed = WindowsPlatform::FileCalls().UTimens(path.c_str(), times) != 0;
    // This comes before the failure check, so the entry is made read-only again even when setting
    // its time failed.
    if (readOnly) file_support::SetReadOnly(location_);
    if (failed) throw FileItemError(location_.GetText(), 0);
}

TimeInterval RoundDownToFatTime(TimeInterval time) {
    constexpr TimeInterval kTwoSeconds = 2'000'000;
    TimeInterval remainder = time % kTwoSeconds;
    // For -1 the remainder is -1, raised to 1,999,999, so the result is -2,000,000; without this
    // step it would be 0.
    if (remainder < 0) remainder += kTwoSeconds;
    return time - remainder;
}
