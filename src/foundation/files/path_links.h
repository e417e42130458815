#pragma once
// Following the symbolic links of a path as the system does when it opens the path: each
// link on the way (in a folder's name or in the last name) is replaced by what it holds,
// read from the folder that holds the link, and a ".." is read in the folder that the
// links led to, never by cutting the text. Names past the first one that does not exist
// are taken as they stand (".." dropping the name before it), as making the folders
// would make them. Every call goes through WindowsPlatform::FileCalls(), so that a test
// can fail a readlink or an lstat. Any thread; no shared state.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/file_location.h"

// As many links as the system itself follows in one path before it gives up (ELOOP).
inline constexpr int kLinksFollowedAtMost = 40;

// The path that path leads to once every link on the way is followed, with no link, "."
// or ".." left in it as far as it exists; relative paths start from the current folder.
// Answers 0, or the Windows code of what stopped the walk (a loop or a chain longer than
// the system follows, a link that cannot be read, a name on the way that is not a
// folder, a folder that may not be searched); reached is then unset.
[[nodiscard]] std::uint32_t FollowPathLinks(std::string_view path, std::string& reached);

// The absolute path with its "." and empty names dropped and each ".." read as the system
// reads it: it leaves the folder that the path so far leads to, its links followed as
// above, while every other name stays as written, links and all. Answers 0, or the code of
// a walk that stopped, with read then holding the path whose links could not be followed.
[[nodiscard]] std::uint32_t ReadDotDotAsTheSystemDoes(std::string_view path, std::string& read);

// The same for a location; a walk that stops throws the FileIOError subclass of its code
// naming the location.
FileLocation FileTheLinksLeadTo(const FileLocation& location);

// What tells one file from another on a machine: a file moved or linked keeps it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The file that the location's links lead to, and which file it is. A walk that stops,
// or no file at its end, throws the FileIOError subclass of the code (as opening the
// location would) naming the location.
struct LinkedFile {
    FileLocation location;
    FileIdentity identity;
};
LinkedFile FindLinkedFile(const FileLocation& location);
