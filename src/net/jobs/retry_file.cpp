/*
 * Keeps a job's failure count and last failure time in a 12-byte file and works out from them
 * whether the next attempt may start. RetryDue begins with Load, so values that were set but not
 * saved are overwritten by what the file holds. The doubled wait is computed in 64 bits and capped
 * before it is compared with the clock.
 */
#include "net/jobs/retry_file.h"

#include <string>

#include "data/directories/file_operations.h"
#include "foundation/platform/whole_file.h"
#include "foundation/time/date_time.h"

namespace {

constexpr std::size_t kFileSize = 12;
constexpr std::int64_t kMicrosecondsPerMinute = 60'000'000;

std::uint32_t ReadLittleEndian(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The step through unsigned char keeps a byte such as 0x90 from being sign-extended, which
        // would set all the higher bits of the value.
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i]))
                 << (8 * i);
    }
    return value;
}

void AppendLittleEndian(std::string& bytes, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

RetryFile::RetryFile(const FileLocation& jobFolder) : location_(jobFolder, FileName("retry")) {}

void RetryFile::ResetValues() {
    format_ = kFormat;
    failures_ = 0;
    lastFailureMinutes_ = 0;
}

bool RetryFile::Load() {
    std::string bytes;
    // One byte more than the format holds tells a longer file from a whole one.
    if (WindowsPlatform::ReadWholeFile(location_.ToLongPathForm(), bytes, kFileSize + 1) != 0 ||
        bytes.size() != kFileSize) {
        // A short, long or unreadable file also discards values set earlier, so the getters then
        // report zero failures.
        ResetValues();
        return false;
    }
    format_ = static_cast<std::int32_t>(ReadLittleEndian(bytes, 0));
    failures_ = static_cast<std::int32_t>(ReadLittleEndian(bytes, 4));
    lastFailureMinutes_ = ReadLittleEndian(bytes, 8);
    return true;
}

void RetryFile::Save() {
    format_ = kFormat;
    std::string bytes;
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(format_));
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(failures_));
    AppendLittleEndian(bytes, lastFailureMinutes_);
    (void)WindowsPlatform::ReplaceFileAtomically(location_.ToLongPathForm(), bytes, 0644);
}

void RetryFile::Remove() { DeleteIfExists(location_); }

bool RetryFile::RetryDue(std::uint32_t firstWaitMinutes, std::uint32_t maximumWaitMinutes,
                         std::uint32_t& waitMinutes) {
    if (!Load()) return true;
    std::uint64_t wait = firstWaitMinutes;
    if (failures_ >= 2) {
        // Doubling past 32 bits only ever ends at the maximum.
        const std::int32_t doublings = failures_ - 1;
        // With a first wait of 5 and 4 failures there are 3 doublings: 5 << 3 = 40 minutes. A
        // 32-bit value shifted by at most 31 places still fits in 64 bits.
        wait = doublings >= 32 ? UINT64_MAX : wait << doublings;
    }
    if (wait > maximumWaitMinutes) wait = maximumWaitMinutes;
    waitMinutes = static_cast<std::uint32_t>(wait);
    const std::uint32_t now = GetCurrentSystemMinutes();
    const std::uint32_t earliest = now - waitMinutes;
    const std::uint32_t latest = now + waitMinutes;
    // Both bounds are strict. At minute 1000 with a wait of 40, a failure at 960 is due and one at
    // 961 is not; a stamp of 1040 or later, as after the clock was set back, does not block
    // either.
    return !(earliest < lastFailureMinutes_ && lastFailureMinutes_ < latest);
}

std::uint32_t GetCurrentSystemMinutes() {
    return static_cast<std::uint32_t>(GetCurrentSystemTime() / kMicrosecondsPerMinute);
}
