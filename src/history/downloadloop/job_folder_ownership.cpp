/*
 * Judges a path by what is found there and, for a real folder, by its direct children. The walk
 * stops at the first child that is a folder, a link or a name no job writes, because one such
 * child makes the whole folder the user's. Reaching the end, even with no children, leaves it
 * Ferrio's.
 */
#include "history/downloadloop/job_folder_ownership.h"

#include <array>
#include <string>
#include <string_view>

#include "data/directories/file_item.h"
#include "data/directories/file_loop.h"
#include "data/directories/temporary_file.h"

namespace {

constexpr std::array<std::string_view, 5> kOutcomeFiles = {"0", "failed", "lastFailure", "retry",
                                                           "pending"};
constexpr std::string_view kDownloadPrefix = "__d";
// A transfer's temporary file: the first three letters of the prefix, hex digits, ".TMP".
constexpr std::size_t kTemporaryStemLength = 3;
constexpr std::string_view kTemporarySuffix = ".TMP";

bool IsTemporaryName(std::string_view name) {
    const std::string_view stem =
        std::string_view(kTemporaryFilePrefix).substr(0, kTemporaryStemLength);
    // The strict comparison demands at least one character between stem and suffix: "cor.TMP" has
    // 7, exactly 3 + 4, and is refused, while "cor1F.TMP" has 9 and passes.
    return name.size() > stem.size() + kTemporarySuffix.size() && name.starts_with(stem) &&
           name.ends_with(kTemporarySuffix);
}

bool IsJobFileName(std::string_view name) {
    for (std::string_view outcome : kOutcomeFiles) {
        if (name == outcome) return true;
    }
    return name.starts_with(kDownloadPrefix) || IsTemporaryName(name);
}

}  // namespace

JobFolderOwner FindJobFolderOwner(const FileLocation& path) {
    FileItem item;
    if (!item.Find(path)) return JobFolderOwner::Nothing;
    // Links are turned away before the walk, so the files of a link's target never decide the
    // answer.
    if (!item.IsFolder() || item.IsLink()) return JobFolderOwner::User;
    for (FileLoop loop(path); loop.More(); loop.Next()) {
        const FileItem& child = loop.GetItem();
        if (child.IsFolder() || child.IsLink() ||
            !IsJobFileName(child.GetLocation().GetNameText())) {
            return JobFolderOwner::User;
        }
    }
    return JobFolderOwner::Ferrio;
}
