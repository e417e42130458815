/*
 * Lists a folder in one go, sorts the names and hands out the matching entries one by one. The
 * constructor reads and sorts, then Settle advances to the first usable entry; Next calls Settle
 * again, and GetItem returns the entry it left. MatchesNamePattern decides which names count.
 */
#include "data/directories/file_loop.h"

#include <algorithm>

#include "data/files/file_attributes.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"

namespace {

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool MatchesNamePattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*") return true;
    // Greedy match with one backtrack point per '*'.
    std::size_t n = 0, p = 0, starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            // On a mismatch the latest star takes one more character and matching resumes behind
            // it. With *ab on abab, the match is retried from index 1 and then 2, where it reaches
            // the end.
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

FileLoop::FileLoop(const FileLocation& directory, std::string_view pattern)
    : directory_(directory), pattern_(pattern.empty() ? "*.*" : pattern) {
    if (GetFileAttributesOf(directory) == kInvalidFileAttributes) return;
    std::uint32_t attributes = GetFileAttributesOf(directory);
    if (attributes == kInvalidFileAttributes) throw InvalidFileAttrs();
    if ((attributes & kFileAttributeDirectory) == 0) return;
    started_ = true;
    const std::string path = directory.ToLongPathForm();
    // A folder that cannot be read counts as started but empty, so GetItem does not throw.
    if (WindowsPlatform::FileCalls().ListDirectory(path.c_str(), names_) != 0) names_.clear();
    std::sort(names_.begin(), names_.end());
    ended_ = false;
    Settle();
}

void FileLoop::Settle() {
    while (next_ < names_.size()) {
        // The index moves past the name before it is tested, so the following call continues with
        // the next one.
        const std::string& name = names_[next_++];
        if (name.empty() || name == "." || name == ".." || !MatchesNamePattern(name, pattern_))
            continue;
        // An entry that vanished since the listing is passed over.
        if (current_.Find(FileLocation(directory_, name))) return;
    }
    ended_ = true;
    // After the end GetItem returns an empty item, not the last entry.
    current_ = FileItem();
}

void FileLoop::Next() {
    if (!ended_) Settle();
}

const FileItem& FileLoop::GetItem() const {
    if (!started_) throw FileLoopUninitialized();
    return current_;
}
