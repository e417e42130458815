/*
 * Decides whether a download fits the free space, and words the refusal when it does not.
 * CheckSpaceForDownload compares the saturated sum from RequiredSpace, while the messages show the
 * content size alone, so a refusal can name two equal figures.
 */
#include "tool/downloadops/space_rule.h"

#include <limits>
#include <string>

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"

namespace {

std::string SpaceMessage(std::uint64_t contentBytes, std::uint64_t availableBytes) {
    return std::string(
        FormatText(LiteralFormatText("Cache folder does not have enough space to download. "
                                     "Required={required}MB, Avaiable={available}MB")
                       .Append(std::to_string(WholeMegabytes(contentBytes)))
                       .Append(std::to_string(WholeMegabytes(availableBytes))))
            .view());
}

}  // namespace

NotEnoughSpace::NotEnoughSpace(std::uint64_t contentBytes, std::uint64_t availableBytes)
    : ExceptionPL(UTF8Message{SpaceMessage(contentBytes, availableBytes)}) {}

std::uint64_t RequiredSpace(const DownloadTotals& totals) {
    constexpr std::uint64_t kMaximum = std::numeric_limits<std::uint64_t>::max();
    // Dividing first keeps the product below from wrapping to a small number that would pass the
    // check.
    if (totals.files > kMaximum / kSpaceAllowancePerFile) return kMaximum;
    const std::uint64_t allowance = totals.files * kSpaceAllowancePerFile;
    // The sum is tested by subtraction for the same reason: with one file and the maximum less 299
    // bytes, adding 300 would wrap to 0.
    return totals.bytes > kMaximum - allowance ? kMaximum : totals.bytes + allowance;
}

std::uint64_t WholeMegabytes(std::uint64_t bytes) { return bytes >> 20; }

void CheckSpaceForDownload(const DownloadTotals& totals, std::uint64_t availableBytes,
                           std::uint64_t files, ToolLogger& log) {
    if (IsLogChannelEnabled("debug")) {
        LogLine("debug") << "Required Space=" << totals.bytes
                         << " Available Space=" << availableBytes << " Files=" << files
                         << " Unique=" << totals.files;
    }
    if (RequiredSpace(totals) <= availableBytes) return;
    if (IsLogChannelEnabled("critical")) {
        LogLine("critical") << "!!! Cache folder does not have space for downloads. Required="
                            << totals.bytes << " available=" << availableBytes;
    }
    // Built before logging so that the logged error and the exception carry the same text.
    const NotEnoughSpace refusal(totals.bytes, availableBytes);
    log.LogError(refusal.GetMessageText());
    throw refusal;
}
