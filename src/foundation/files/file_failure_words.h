#pragma once
// A file failure told in a user's words, for the line before the failure's own text:
//   "Could not {doing}: {reason}."
// where doing is what the failure's FileStep said (file_step.h), else what the caller
// was doing, and the reason says why from the Windows code and from what stands at the
// path now: "/srv/inbox does not exist", "/srv/inbox/a is already there", "the disk that
// holds /srv/inbox is full", "/x/sites.txt is a folder", "/x/list is a symbolic link
// that leads nowhere". Looks at the file system (never changes it); any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/file_io_error.h"

// What stands at a path, as far as the reason needs it.
enum class EntryAtPath {
    Unknown,       // could not be looked at
    Missing,       // nothing; `where` is the first of its folders (or itself) that is missing
    File,          // a file, or anything else that is not a folder
    Folder,        // a folder (also through a symbolic link)
    DanglingLink,  // a symbolic link (at `where`) that leads nowhere
    FileOnTheWay,  // `where`, one of its folders, is a file
};

struct PathLook {
    EntryAtPath entry = EntryAtPath::Unknown;
    // Whether this user may write to the folder at the path (Folder only).
    bool writableFolder = false;
    // The path that the reason names (for Missing, DanglingLink, FileOnTheWay).
    std::string where;
};

[[nodiscard]] PathLook LookAtPath(std::string_view path);

// The reason for a failure with the code on the path, from what stands there; typeName
// ("class FileFoundError") words a failure that has no code.
[[nodiscard]] std::string FileFailureReason(std::uint32_t code, std::string_view typeName,
                                            std::string_view path, const PathLook& look);

// Why no file can be read at the path although an entry stands there: "{path} is a
// folder", "{path} is a symbolic link that leads nowhere", "{folder} is not a folder";
// empty when nothing stands there.
[[nodiscard]] std::string WhyNoFileStandsAt(std::string_view path);

// The whole line. Of two paths (a move), the reason names the one that explains a
// missing entry, else the second (where the move went).
[[nodiscard]] std::string FileFailureInWords(const FileIOError& error,
                                             std::string_view callerDoing);
