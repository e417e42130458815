/*
 * Frees bytes by deleting files from other jobs' folders until a running need reaches zero.
 * ReclaimSpace passes one Reclaiming record through the folders it visits: DeleteFilesIn lowers
 * the need and collects the deleted names, and AppendRemovedList then writes those names into the
 * job's folder. Failed deletions and a failed list write are dropped, so the caller has to judge
 * success by stillNeeded.
 */
#include "net/restartable/space_reclaimer.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "data/directories/file_loop.h"
#include "data/files/file_attributes.h"
#include "data/files/file_paths.h"
#include "data/files/file_writer.h"
#include "foundation/text/ascii_case.h"

namespace {

constexpr std::string_view kRemovedListName = "removed";

struct Reclaiming {
    std::uint64_t needed;
    std::uint64_t freed = 0;
    std::vector<std::string> deletedNames{};
};

// The job folder's own list of deleted names stays; its "named" subfolder has none.
enum class RemovedList { Keep, NotThere };

bool IsFolder(const FileLocation& location) {
    const std::uint32_t attributes = GetFileAttributesOf(location);
    // The failure value is ruled out separately, because it is not a set of flags and its bits say
    // nothing about a folder.
    return attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) != 0;
}

// Deletes the files directly inside the folder, stopping once nothing more is needed.
void DeleteFilesIn(const FileLocation& folder, RemovedList removedList, Reclaiming& reclaiming,
                   FileRetryLog& log) {
    // The need is tested before each file and files go whole, so the last one may free more than
    // was asked.
    for (FileLoop loop(folder); loop.More() && reclaiming.needed > 0; loop.Next()) {
        const FileItem& item = loop.GetItem();
        if ((item.GetAttributes() & kFileAttributeDirectory) != 0) continue;
        if (removedList == RemovedList::Keep &&
            EqualIgnoringCase(item.GetName().GetText(), kRemovedListName)) {
            continue;
        }
        // A failed deletion skips the accounting below, so the file is neither counted as freed
        // nor named in the list.
        try {
            ForceNonexistence(item.GetLocation(), log);
        } catch (const std::exception&) {
            continue;
        }
        const std::uint64_t size = item.GetSize();
        reclaiming.freed += size;
        // The minimum keeps the unsigned need from wrapping: with 120 needed, a 300-byte file
        // leaves 0 while freed grows by the full 300.
        reclaiming.needed -= std::min(size, reclaiming.needed);
        reclaiming.deletedNames.push_back(item.GetName().GetText());
    }
}

void AppendRemovedList(const FileLocation& folder, const std::vector<std::string>& names) {
    std::string lines;
    for (const std::string& name : names) lines += name + "\n";
    try {
        WindowsPlatform::FileWritingPath list;
        list.OpenAlways(FileLocation(folder, kRemovedListName));
        FileWriter(list).Write(lines);
    } catch (const std::exception&) {
        // The list is a courtesy to whoever looks at the folder later.
    }
}

}  // namespace

ReclaimResult ReclaimSpace(const FileLocation& jobFolder,
                           std::span<const std::uint64_t> reclaimableJobs, std::uint64_t needed,
                           FileRetryLog& log) {
    Reclaiming reclaiming{.needed = needed};
    const FileLocation root = jobFolder.GetParent();
    for (const std::uint64_t job : reclaimableJobs) {
        if (reclaiming.needed == 0) break;
        const FileLocation folder(root, std::to_string(job));
        if (EqualIgnoringCase(folder.GetText(), jobFolder.GetText()) || !IsFolder(folder)) {
            continue;
        }
        // The names belong to one folder's list, while needed and freed run on across the jobs.
        reclaiming.deletedNames.clear();
        DeleteFilesIn(FileLocation(folder, "named"), RemovedList::NotThere, reclaiming, log);
        DeleteFilesIn(folder, RemovedList::Keep, reclaiming, log);
        // One list serves both passes, so files from "named" are recorded in the job folder
        // itself; a folder that lost nothing gets no list.
        if (!reclaiming.deletedNames.empty()) AppendRemovedList(folder, reclaiming.deletedNames);
    }
    return {.stillNeeded = reclaiming.needed, .freed = reclaiming.freed};
}
