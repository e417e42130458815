/*
 * Picks the notice for a large site, and paces the progress dots by a running count of files and
 * bytes that each dot sets back to zero.
 */
#include "tool/gather/gather_notices.h"

#include "history/toollog/tool_logger.h"

namespace {

constexpr std::uint64_t kMiB = 1'048'576;
constexpr std::uint64_t kBytesPerDot = 10 * kMiB;

}  // namespace

std::string_view SiteSizeNotice(std::uint64_t listedBytes, std::uint64_t entries) {
    // The order decides: 400 MiB in 2,000 files gives the 350MB notice, 200 MiB in 2,000 files the
    // one about files.
    if (listedBytes >= 350 * kMiB) {
        return " This site is larger than 350MB. Gathering this site may take long time. Please "
               "wait.";
    }
    if (entries > 1000) {
        return " This site contains more than 1,000 files. Gathering this site may take time. "
               "Please wait.";
    }
    if (listedBytes >= 100 * kMiB) {
        return " This site is larger than 100MB. Gathering this site may take time. Please wait.";
    }
    return {};
}

// files_ starts at 1, so with a limit of 50 the 49th small file brings the first dot, unless the
// full site already printed one here.
GatherProgress::GatherProgress(std::uint64_t fullSiteBytes) : bytes_(fullSiteBytes) {
    if (BytesExceeded()) Dot();
}

void GatherProgress::AddFile(std::uint64_t bytes, std::uint32_t fileLimit) {
    bytes_ += bytes;
    ++files_;
    // The count carries over when the limit changes: after 30 files under a limit of 50, the next
    // one under a limit of 20 prints at once, which needs >= rather than ==.
    if (files_ >= fileLimit || BytesExceeded()) Dot();
}

bool GatherProgress::BytesExceeded() const { return bytes_ > kBytesPerDot; }

void GatherProgress::Dot() {
    PrintProgressDot();
    files_ = 0;
    bytes_ = 0;
}
