/*
 * Resolves symbolic links by walking a path one name at a time with lstat and readlink. The names
 * still to walk form a stack, and a link's target is pushed onto it, so the target is walked
 * before the rest of the path. ReadDotDotAsTheSystemDoes starts such a walk for each ".." it
 * meets. The two functions that take a location hand the resulting code to ThrowFileIOError.
 */
#include "foundation/files/path_links.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "foundation/files/file_io_error.h"
#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/windows_error_codes.h"

namespace {

// The names still to walk, the next one last.
using NamesToWalk = std::vector<std::string>;

// Names go in reversed, so "a/b" leaves "a" on top. The loop also runs at start == size, which
// gives "a/" a last empty name; FollowPathLinks needs it to refuse a separator after a file.
void PushNames(NamesToWalk& names, std::string_view path) {
    std::vector<std::string> inOrder;
    std::string_view::size_type start = 0;
    while (start <= path.size()) {
        const std::string_view::size_type end = std::min(path.find('/', start), path.size());
        inOrder.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    names.insert(names.end(), inOrder.rbegin(), inOrder.rend());
}

// The names walked so far, each a folder or a file that exists (unless missing is set),
// none of them a link.
struct WalkedPath {
    bool absolute = false;
    bool missing = false;  // a name on the way does not exist: the rest is taken as it stands
    bool endsInFile = false;
    std::vector<std::string> names;

    std::string Text() const {
        std::string text = absolute ? "/" : "";
        for (const std::string& name : names) {
            if (!text.empty() && text.back() != '/') text += '/';
            text += name;
        }
        return text.empty() ? "." : text;
    }

    // At the root an absolute path stays where it is. A relative one collects ".." names, which
    // must not be popped by the next "..": from "a", two steps up give "..".
    void GoUp() {
        if (!names.empty() && names.back() != "..") {
            names.pop_back();
        } else if (!absolute) {
            names.emplace_back("..");  // above where a relative path starts
        }
    }
};

}  // namespace

std::uint32_t FollowPathLinks(std::string_view path, std::string& reached) {
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    WalkedPath walked;
    walked.absolute = !path.empty() && path.front() == '/';
    NamesToWalk names;
    PushNames(names, path);
    int linksFollowed = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.back());
        names.pop_back();
        // The system reads a name after a file (even "", "." or "..") as no folder's.
        if (walked.endsInFile) return ERROR_PATH_NOT_FOUND;
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            walked.GoUp();
            continue;
        }
        walked.names.push_back(name);
        if (walked.missing) continue;
        // The text includes the name just added. LStat reports a link itself and not its target,
        // which is how links are noticed.
        const std::string here = walked.Text();
        struct stat status {};
        if (calls.LStat(here.c_str(), &status) != 0) {
            if (errno != ENOENT) return WindowsErrorFromErrno(errno, FileOperation::Read, here);
            // This stays set for the rest of the walk, so later names are not looked up, even
            // after a "..".
            walked.missing = true;
            continue;
        }
        if (!S_ISLNK(status.st_mode)) {
            walked.endsInFile = !S_ISDIR(status.st_mode);
            continue;
        }
        // The count covers the whole walk, not one name, so two links that point at each other
        // stop it at the 41st link.
        if (++linksFollowed > kLinksFollowedAtMost) {
            return WindowsErrorFromErrno(ELOOP, FileOperation::Read, here);
        }
        std::string target;
        if (calls.ReadLink(here.c_str(), target) != 0) {
            return WindowsErrorFromErrno(errno, FileOperation::Read, here);
        }
        // A target is read from the folder that holds the link, so the link's own name goes first.
        // With "/d/lnk" holding "real/sub", the walk goes on from "/d" with "real" and then "sub".
        // An absolute target starts again from the root.
        walked.names.pop_back();
        if (!target.empty() && target.front() == '/') {
            walked.absolute = true;
            walked.names.clear();
        }
        PushNames(names, target);
    }
    // This is the only write to reached, so a walk that stops leaves the caller's string as it
    // was.
    reached = walked.Text();
    return ERROR_SUCCESS;
}

std::uint32_t ReadDotDotAsTheSystemDoes(std::string_view path, std::string& read) {
    read = "/";
    NamesToWalk names;
    PushNames(names, path);
    while (!names.empty()) {
        const std::string name = std::move(names.back());
        names.pop_back();
        if (name.empty() || name == ".") continue;
        if (name != "..") {
            if (read.back() != '/') read += '/';
            read += name;
            continue;
        }
        std::string above;
        // The appended ".." makes the walk refuse a path that leads to a file. The result goes
        // into a separate string, so on failure read still holds the path that could not be
        // followed. When read is "/", the doubled separator only adds an empty name, which is
        // skipped.
        if (const std::uint32_t code = FollowPathLinks(read + "/..", above)) return code;
        read = std::move(above);
    }
    return ERROR_SUCCESS;
}

FileLocation FileTheLinksLeadTo(const FileLocation& location) {
    std::string reached;
    ThrowFileIOError(location, FollowPathLinks(location.ToLongPathForm(), reached));
    return FileLocation(reached);
}

LinkedFile FindLinkedFile(const FileLocation& location) {
    std::string reached;
    std::uint32_t code = FollowPathLinks(location.ToLongPathForm(), reached);
    struct stat status {};
    // A walk past a missing name still succeeds, so this LStat is what turns a missing file into
    // an error. It also supplies the device and inode of the identity.
    if (code == ERROR_SUCCESS &&
        WindowsPlatform::FileCalls().LStat(reached.c_str(), &status) != 0) {
        code = WindowsErrorFromErrno(errno, FileOperation::Read, reached);
    }
    ThrowFileIOError(location, code, FailedFileCall::Open);
    return {FileLocation(reached), {status.st_dev, status.st_ino}};
}
