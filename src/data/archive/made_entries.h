#pragma once
// The entries that one extraction made where nothing was before: files, and the
// outermost folder of each folder tree it created. Removing them takes the extraction
// back, except for files it overwrote. One thread at a time.

#include <vector>

#include "foundation/files/file_location.h"

class MadeEntries {
public:
    void AddFile(const FileLocation& file) { made_.push_back({file, Kind::File}); }
    // Before the folder is created: notes the outermost of the folders on its way that
    // are missing, if any.
    void AddMissingFolders(const FileLocation& folder);
    // Removes them, the latest first, ignoring errors: another failure is on its way or
    // the entries are given up; afterwards nothing is noted.
    void RemoveAll() noexcept;

private:
    enum class Kind { File, FolderTree };
    struct Entry {
        FileLocation location;
        Kind kind;
    };
    std::vector<Entry> made_;
};
