/*
 * Turns the text of a folder option into the folder it names, and tells whether two locations are
 * one folder. A value first has the length of its names checked, is then joined to "/" or to the
 * tool folder and read with its ".." components resolved. An absolute value is finished there,
 * while a relative one must also lie below the tool folder and is rebuilt on it name by name.
 * Refusals leave as FailureInContext before the resolved folder is announced, so the log never
 * names a folder that was refused.
 */
#include "tool/folders/option_folders.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/errors/failure_context.h"
#include "foundation/files/file_io_error.h"
#include "foundation/files/path_links.h"
#include "foundation/templates/message_template.h"

namespace {

using FolderComponents = std::vector<std::string_view>;

// The longest name that a Linux file system gives a folder (NAME_MAX).
constexpr std::size_t kLongestFolderNameBytes = 255;

// Gives the shared start of the refusals, as "The -cache value ../cachex", without a trailing
// space: each caller adds its own.
std::string OptionValueText(std::string_view option, std::string_view value) {
    std::string text = "The ";
    text.append(option).append(" value ").append(value);
    return text;
}

// A name too long for a component gives the empty name, which would leave the folder
// one level up: such a name is refused like any other that no folder may have.
FileName FolderOptionName(std::string_view text) {
    FileName name(text);
    if (name.IsEmpty()) throw IllegalFileName();
    return name;
}

// The ending explains relative values only, so refusals that an absolute value can also meet are
// worded elsewhere.
[[noreturn]] void RefuseFolderOption(std::string_view option, std::string_view value,
                                     std::string_view why) {
    throw FailureInContext(UTF8Message{
        OptionValueText(option, value) + " " + std::string(why) +
        ": a relative value names a folder inside the tool folder; give any other folder as "
        "an absolute path"});
}

// A name that no folder can have would only fail later, at the system, in other words.
void RefuseNamesTooLong(std::string_view option, std::string_view value) {
    FolderComponents components;
    WalkPathComponents(components, value);
    for (std::string_view component : components) {
        // Counts bytes, not letters: 255 pass, while 128 letters of two UTF-8 bytes each make 256
        // and are refused.
        if (component.size() > kLongestFolderNameBytes) {
            throw FailureInContext(UTF8Message{
                OptionValueText(option, value) + " cannot name a folder: a name in it is " +
                std::to_string(component.size()) + " bytes long, and a folder's name may have " +
                std::to_string(kLongestFolderNameBytes) + " at most"});
        }
    }
}

// The path that the value leads to from the folder, read as the system reads it
// (ReadDotDotAsTheSystemDoes).
std::string ReadAsTheSystemDoes(std::string_view option, std::string_view value,
                                std::string_view folder) {
    // For an absolute value the folder is "/", so "/srv/cache" becomes "///srv/cache"; the empty
    // components change nothing.
    std::string path(folder);
    path.append("/").append(value);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string read;
    // A code other than 0 is thrown as a file error and caught at once, so that the option and its
    // value stand before the system's reason.
    if (const std::uint32_t code = ReadDotDotAsTheSystemDoes(path, read)) {
        try {
            ThrowFileIOError(read, code);
        } catch (...) {
            RethrowWithContext(OptionValueText(option, value) + " cannot name a folder");
        }
    }
    return read;
}

// The names below the folder that the path lies in, or nothing when it lies elsewhere.
std::optional<std::string_view> BelowFolder(std::string_view path, std::string_view folder) {
    // Empty means the folder itself and nothing means outside; the caller words its refusal by
    // that difference.
    if (path == folder) return std::string_view();
    // A shared beginning is not enough: "/opt/ferrio2" starts with "/opt/ferrio" but lies beside
    // it, so a separator must end the match.
    if (path.size() > folder.size() && path.starts_with(folder) &&
        (folder.back() == '/' || path[folder.size()] == '/')) {
        // The result points into the given path, which must outlive it. For "/opt/ferrio/a/b"
        // below "/opt/ferrio" (11 bytes) it starts at 12: "a/b".
        return path.substr(folder.size() + (folder.back() == '/' ? 0 : 1));
    }
    return std::nullopt;
}

FileLocation FolderInsideTheToolFolder(const FileLocation& toolFolder, std::string_view option,
                                       std::string_view value) {
    const std::string toolPath = toolFolder.ToLongPathForm();
    const std::string path = ReadAsTheSystemDoes(option, value, toolPath);
    // A ".." that left a link may have led into the tool folder by the path its own links
    // lead to.
    std::optional<std::string_view> below = BelowFolder(path, toolPath);
    std::string toolFolderReached;
    // If the tool folder's links cannot be followed, the value stays refused as leading out.
    if (!below && FollowPathLinks(toolPath, toolFolderReached) == 0) {
        below = BelowFolder(path, toolFolderReached);
    }
    if (!below) RefuseFolderOption(option, value, "leads out of the tool folder");
    if (below->empty()) RefuseFolderOption(option, value, "names the tool folder itself");
    FolderComponents components;
    WalkPathComponents(components, *below);
    // Starts from the location as the caller gave it, so a tool folder reached through a link
    // keeps the link's name in the result.
    FileLocation folder = toolFolder;
    try {
        for (std::string_view component : components) {
            folder = FileLocation(folder, FolderOptionName(component));
        }
    } catch (...) {
        RethrowWithContext(OptionValueText(option, value) +
                           " cannot name a folder inside the tool folder");
    }
    return folder;
}

}  // namespace

FileLocation ResolveFolderOption(const FileLocation& toolFolder, std::string_view option,
                                 std::string_view value) {
    // Must come first: FolderOptionName would report a long name merely as an illegal file name,
    // and an absolute value never gets there.
    RefuseNamesTooLong(option, value);
    return IsAbsolutePath(value) ? FileLocation(ReadAsTheSystemDoes(option, value, "/"))
                                 : FolderInsideTheToolFolder(toolFolder, option, value);
}

FileLocation ResolveCacheFolder(const FileLocation& toolFolder, std::string_view value,
                                ToolLogger& log) {
    // From here the default is treated like a typed "cache". Its notice comes before the
    // resolving, so it is shown even if that fails.
    if (value.empty()) {
        value = "cache";
        log.PrintAndLog(
            FormatText(LiteralFormatText("-cache not specified. \"-cache {folder}\" assumed.")
                           .Append(value))
                .view());
    }
    const FileLocation folder = ResolveFolderOption(toolFolder, "-cache", value);
    log.PrintAndLog(
        FormatText(LiteralFormatText("Cache Folder: {folder}.").Append(folder.GetText())).view());
    return folder;
}

// Has no default for an empty value, unlike ResolveCacheFolder.
FileLocation ResolveTemporaryRoot(const FileLocation& toolFolder, std::string_view value,
                                  ToolLogger& log) {
    const FileLocation folder = ResolveFolderOption(toolFolder, "-temp", value);
    // The wording follows how the value was written, not where it leads: an absolute path inside
    // the tool folder also gets "Use:".
    const FormatTextRecord notice = IsAbsolutePath(value)
                                        ? LiteralFormatText("Use: {folder} as temporary folder.")
                                        : LiteralFormatText("Temporary Folder: {folder}.");
    log.PrintAndLog(FormatText(notice.Append(folder.GetText())).view());
    return folder;
}

bool IsSameFolder(const FileLocation& a, const FileLocation& b) {
    namespace fs = std::filesystem;
    const fs::path first(a.ToLongPathForm());
    const fs::path second(b.ToLongPathForm());
    std::error_code error;
    // Needs existing entries; for folders still to be made it gives an error or false, and the
    // resolved paths below decide.
    if (fs::equivalent(first, second, error) && !error) return true;
    const fs::path resolvedFirst = fs::weakly_canonical(first, error);
    // A path that cannot be resolved counts as a different folder.
    if (error) return false;
    const fs::path resolvedSecond = fs::weakly_canonical(second, error);
    return !error && resolvedFirst == resolvedSecond;
}
