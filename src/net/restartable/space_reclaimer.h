#pragma once
// Makes disk room for a download by emptying the folders of other, finished jobs: the
// sibling folders of the job folder named by the job ids in decimal. Of each, the files
// in its "named" subfolder go first, then the files directly in the folder except
// "removed"; folders are never touched. The names of the files deleted from a folder are
// appended to that folder's "removed" file, one a line. Runs on the job's thread.

#include <cstdint>
#include <span>

#include "data/directories/file_retry.h"
#include "foundation/files/file_location.h"

struct ReclaimResult {
    std::uint64_t stillNeeded = 0;  // 0 when enough was freed
    std::uint64_t freed = 0;        // bytes of the files deleted
};

// Visits the jobs in order while bytes are needed, skipping this job's own folder (case
// ignored) and missing ones. A file that cannot be deleted (after the retries of
// ForceNonexistence, reported to the log) is skipped; nothing throws but bad_alloc.
[[nodiscard]] ReclaimResult ReclaimSpace(const FileLocation& jobFolder,
                                         std::span<const std::uint64_t> reclaimableJobs,
                                         std::uint64_t needed, FileRetryLog& log);
