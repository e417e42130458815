/*
 * Explains a file failure by combining its error code with what stands at the path now.
 * FileFailureInWords picks the path to name, LookAtPath inspects it, and FileFailureReason chooses
 * the wording from the code, the look and, when there is no code, the exception's class name. The
 * look is taken after the failure, so it shows the present state, which may have changed since.
 * WhyNoFileStandsAt uses the same look and wording without an exception.
 */
#include "foundation/files/file_failure_words.h"

#include <unistd.h>

#include <vector>

#include "foundation/errors/failure_context.h"
#include "foundation/errors/windows_error.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/folder_paths.h"
#include "foundation/platform/windows_error_codes.h"

namespace {

using WindowsPlatform::FileCalls;
using WindowsPlatform::FolderOfPath;

// What stands at a path that exists, or would lead there.
PathLook LookAtExisting(const std::string& path, const struct stat& linkStatus) {
    // linkStatus must come from LStat, which describes a link itself and not its target; that is
    // how links are told apart below.
    PathLook look;
    struct stat status {};
    if (S_ISLNK(linkStatus.st_mode) && FileCalls().Stat(path.c_str(), &status) != 0) {
        // ENOENT means that the link's target is missing. Another error, such as a loop of links,
        // does not prove that, so the entry stays Unknown.
        look.entry = errno == ENOENT ? EntryAtPath::DanglingLink : EntryAtPath::Unknown;
        look.where = path;
        return look;
    }
    // For a link, status already holds the target's data from Stat; for anything else the LStat
    // result is enough.
    if (!S_ISLNK(linkStatus.st_mode)) status = linkStatus;
    look.entry = S_ISDIR(status.st_mode) ? EntryAtPath::Folder : EntryAtPath::File;
    look.writableFolder = look.entry == EntryAtPath::Folder && access(path.c_str(), W_OK) == 0;
    return look;
}

bool IsMissingCode(std::uint32_t code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

bool ExplainsMissing(const PathLook& look) {
    // These are the looks that by themselves show why a path could not be found, and LookAtPath
    // fills where for each of them.
    return look.entry == EntryAtPath::Missing || look.entry == EntryAtPath::DanglingLink ||
           look.entry == EntryAtPath::FileOnTheWay;
}

std::string NamedOr(std::string_view path, std::string_view instead) {
    return std::string(path.empty() ? instead : path);
}

// The classes that a call without a code raises for an entry that stands in its way.
bool NamesAnEntryInTheWay(std::string_view typeName) {
    for (const std::string_view name :
         {"class FileFoundError", "class DirectoryFoundError", "class DirectoryExists"}) {
        if (typeName == name) return true;
    }
    return false;
}

// "The system cannot find the file specified." as "the system cannot find the file
// specified", to follow a colon inside a sentence.
std::string AsClause(std::string text) {
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    // Two leading capitals suggest an acronym, which stays as it is; a one-letter word such as "A"
    // is still made small.
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' &&
        !(text[1] >= 'A' && text[1] <= 'Z')) {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

}  // namespace

PathLook LookAtPath(std::string_view path) {
    if (path.empty()) return {};
    std::string at(path);
    struct stat status {};
    if (FileCalls().LStat(at.c_str(), &status) == 0) return LookAtExisting(at, status);
    // ENOENT and ENOTDIR say that the path or a part of it is missing or is no folder. After
    // another error, such as a denied search, nothing certain can be said and the look stays
    // Unknown.
    if (errno != ENOENT && errno != ENOTDIR) return {};
    // Climb to the nearest entry that exists: it is a file, a link that leads nowhere,
    // or a folder in which the entry one below it is missing.
    std::string missing = at;
    // With only /srv present, "/srv/a/b/c" climbs past /srv/a/b and /srv/a, each becoming missing
    // in turn, and stops at /srv: where is then "/srv/a", the first folder that is lacking.
    for (std::string folder = FolderOfPath(at);; folder = FolderOfPath(folder)) {
        if (FileCalls().LStat(folder.c_str(), &status) != 0) {
            missing = folder;
            // Neither has a folder above it.
            if (folder == "/" || folder == ".") break;
            continue;
        }
        PathLook above = LookAtExisting(folder, status);
        PathLook look;
        switch (above.entry) {
            case EntryAtPath::File:
                look.entry = EntryAtPath::FileOnTheWay;
                look.where = folder;
                return look;
            case EntryAtPath::DanglingLink:
                // LookAtExisting has already put the link's own path in where.
                return above;
            case EntryAtPath::Folder:
                look.entry = EntryAtPath::Missing;
                look.where = missing;
                return look;
            default:
                return {};
        }
    }
    return {};
}

std::string FileFailureReason(std::uint32_t code, std::string_view typeName, std::string_view path,
                              const PathLook& look) {
    const std::string named = NamedOr(path, "the file");
    // What stands there tells a missing entry best, whatever the code says.
    if (IsMissingCode(code) || (code == ERROR_SUCCESS && ExplainsMissing(look))) {
        switch (look.entry) {
            case EntryAtPath::Missing:
                return look.where + " does not exist";
            case EntryAtPath::DanglingLink:
                return look.where + " is a symbolic link that leads nowhere";
            case EntryAtPath::FileOnTheWay:
                return look.where + " is not a folder";
            case EntryAtPath::File:
                // A folder was wanted where a file stands.
                if (code == ERROR_PATH_NOT_FOUND) return named + " is not a folder";
                return named + " does not exist";
            default:
                return named + " does not exist";
        }
    }
    // The two missing codes have returned above; ERROR_SUCCESS gets here only when the look does
    // not explain a missing entry.
    switch (code) {
        case ERROR_ACCESS_DENIED:
            // A folder that this user may write to stands where a file was wanted.
            if (look.entry == EntryAtPath::Folder && look.writableFolder) {
                // Since the user may write to the folder, permission is not the likely cause; its
                // being a folder is.
                return named + " is a folder";
            }
            if (look.entry == EntryAtPath::Missing && !path.empty()) {
                // Nothing stands at the path to deny access, so the folder that would hold it is
                // named: for "/srv/inbox/a" that is "/srv/inbox".
                return "permission denied to write in " + FolderOfPath(path);
            }
            return "permission denied on " + named;
        case ERROR_WRITE_PROTECT:
            return named + " is on a read-only file system";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "the disk that holds " + named + " is full";
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return named + " is already there";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "another run is using " + named;
        case ERROR_DIRECTORY:
            return named + " is not a folder";
        case ERROR_SUCCESS:
            if (NamesAnEntryInTheWay(typeName)) {
                // An entry that could not be looked at, or is gone by now, adds no kind to the
                // sentence.
                const char* as = look.entry == EntryAtPath::File     ? " as a file"
                                 : look.entry == EntryAtPath::Folder ? " as a folder"
                                                                     : "";
                return named + " is already there" + as;
            }
            return named + ": " + ClassNameInWords(typeName);
        default:
            // A code without a system text, such as 99999, reads "unknown error 0x1869f", which
            // AsClause leaves unchanged.
            return named + ": " + AsClause(SystemMessageText(code));
    }
}

std::string WhyNoFileStandsAt(std::string_view path) {
    const PathLook look = LookAtPath(path);
    switch (look.entry) {
        case EntryAtPath::Folder:
            return std::string(path) + " is a folder";
        case EntryAtPath::DanglingLink:
        case EntryAtPath::FileOnTheWay:
            // The not-found code leads into the branch that words the reason from the look alone.
            return FileFailureReason(ERROR_FILE_NOT_FOUND, {}, path, look);
        default:
            // A plain file, a missing entry and a failed look all give an empty text, so empty
            // does not prove that a file is there.
            return {};
    }
}

std::string FileFailureInWords(const FileIOError& error, std::string_view callerDoing) {
    // The views point into the strings held by error, so no path is copied; they are used only
    // while error lives.
    std::vector<std::string_view> paths;
    // The second path goes first, so that front() is the target of a move; an empty path is left
    // out.
    for (const std::string* path : {&error.GetSecondPath(), &error.GetFirstPath()}) {
        if (!path->empty()) paths.emplace_back(*path);
    }
    std::string_view path = paths.empty() ? std::string_view() : paths.front();
    PathLook look = LookAtPath(path);
    // A missing code calls for a path whose look explains it. If none does, the first path and its
    // look stay.
    if (IsMissingCode(error.GetErrorCode()) && !ExplainsMissing(look)) {
        for (const std::string_view other : paths) {
            PathLook otherLook = LookAtPath(other);
            if (!ExplainsMissing(otherLook)) continue;
            path = other;
            // path and look must change together, because the reason joins the name of one with
            // the state of the other.
            look = std::move(otherLook);
            break;
        }
    }
    // The words stored in the failure win over the caller's, and "finish the run" serves when both
    // are empty.
    const std::string_view doing = error.GetDoing().empty() ? callerDoing : error.GetDoing();
    std::string line = "Could not ";
    line += doing.empty() ? std::string_view("finish the run") : doing;
    line += ": ";
    line += FileFailureReason(error.GetErrorCode(), ExceptionTypeName(error), path, look);
    // The reasons are worded without a closing period, so exactly one is added here.
    line += '.';
    return line;
}
