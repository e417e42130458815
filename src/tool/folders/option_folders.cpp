#include "tool/folders/option_folders.h"

#include <filesystem>
#include <system_error>

#include "foundation/errors/failure_context.h"
#include "foundation/templates/message_template.h"

namespace {

// Shell completion ends a folder's name with a separator ("cache/"), which names the same
// folder: every trailing one goes, but a lone root stays.
std::string_view WithoutTrailingSeparators(std::string_view value) {
    while (value.size() > 1 && IsPathSeparator(value.back())) value.remove_suffix(1);
    return value;
}

// A name too long for a path component gives the empty name, which would make the tool
// folder itself the cache: such a name is refused like any other that no folder may have.
FileName CacheFolderName(std::string_view text) {
    FileName name(text);
    if (name.IsEmpty()) throw IllegalFileName();
    return name;
}

}  // namespace

FileLocation ResolveCacheFolder(const FileLocation& toolFolder, std::string_view value,
                                ToolLogger& log) {
    std::string_view name = WithoutTrailingSeparators(value);
    if (name.empty()) {
        name = "cache";
        log.PrintAndLog(
            FormatText(LiteralFormatText("-cache not specified. \"-cache {folder}\" assumed.")
                           .Append(name))
                .view());
    }
    FileLocation folder;
    try {
        folder = IsAbsolutePath(name) ? FileLocation(name)
                                      : FileLocation(toolFolder, CacheFolderName(name));
    } catch (...) {
        RethrowWithContext("The -cache value " + std::string(value) +
                           " cannot name a folder inside the tool folder");
    }
    log.PrintAndLog(
        FormatText(LiteralFormatText("Cache Folder: {folder}.").Append(folder.GetText())).view());
    return folder;
}

FileLocation ResolveTemporaryRoot(const FileLocation& toolFolder, std::string_view text,
                                  ToolLogger& log) {
    const std::string_view value = WithoutTrailingSeparators(text);
    if (IsAbsolutePath(value)) {
        log.PrintAndLog(
            FormatText(LiteralFormatText("Use: {folder} as temporary folder.").Append(value))
                .view());
        return FileLocation(value);
    }
    const FileLocation folder = JoinRelativePath(toolFolder, value);
    log.PrintAndLog(
        FormatText(LiteralFormatText("Temporary Folder: {folder}.").Append(folder.GetText()))
            .view());
    return folder;
}

bool IsSameFolder(const FileLocation& a, const FileLocation& b) {
    namespace fs = std::filesystem;
    const fs::path first(a.ToLongPathForm());
    const fs::path second(b.ToLongPathForm());
    std::error_code error;
    if (fs::equivalent(first, second, error) && !error) return true;
    const fs::path resolvedFirst = fs::weakly_canonical(first, error);
    if (error) return false;
    const fs::path resolvedSecond = fs::weakly_canonical(second, error);
    return !error && resolvedFirst == resolvedSecond;
}
