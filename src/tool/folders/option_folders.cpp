#include "tool/folders/option_folders.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/errors/failure_context.h"
#include "foundation/templates/message_template.h"

namespace {

using FolderComponents = std::vector<std::string_view>;

// A name too long for a component gives the empty name, which would leave the folder
// one level up: such a name is refused like any other that no folder may have.
FileName FolderOptionName(std::string_view text) {
    FileName name(text);
    if (name.IsEmpty()) throw IllegalFileName();
    return name;
}

[[noreturn]] void RefuseFolderOption(std::string_view option, std::string_view value,
                                     std::string_view why) {
    throw FailureInContext(UTF8Message{
        "The " + std::string(option) + " value " + std::string(value) + " " + std::string(why) +
        ": a relative value names a folder inside the tool folder; give any other folder as "
        "an absolute path"});
}

FileLocation AbsoluteFolder(std::string_view value) {
    FolderComponents components;
    WalkPathComponents(components, value);
    FileLocation folder("/");
    for (std::string_view component : components) folder = FileLocation(folder, component);
    return folder;
}

FileLocation FolderInsideTheToolFolder(const FileLocation& toolFolder, std::string_view option,
                                       std::string_view value) {
    FolderComponents toolComponents;
    WalkPathComponents(toolComponents, toolFolder.GetText());
    FolderComponents components = toolComponents;
    WalkPathComponents(components, value);
    if (components == toolComponents) {
        RefuseFolderOption(option, value, "names the tool folder itself");
    }
    if (components.size() < toolComponents.size() ||
        !std::equal(toolComponents.begin(), toolComponents.end(), components.begin())) {
        RefuseFolderOption(option, value, "leads out of the tool folder");
    }
    FileLocation folder = toolFolder;
    try {
        for (std::string_view component : std::span(components).subspan(toolComponents.size())) {
            folder = FileLocation(folder, FolderOptionName(component));
        }
    } catch (...) {
        RethrowWithContext("The " + std::string(option) + " value " + std::string(value) +
                           " cannot name a folder inside the tool folder");
    }
    return folder;
}

}  // namespace

FileLocation ResolveFolderOption(const FileLocation& toolFolder, std::string_view option,
                                 std::string_view value) {
    return IsAbsolutePath(value) ? AbsoluteFolder(value)
                                 : FolderInsideTheToolFolder(toolFolder, option, value);
}

FileLocation ResolveCacheFolder(const FileLocation& toolFolder, std::string_view value,
                                ToolLogger& log) {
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

FileLocation ResolveTemporaryRoot(const FileLocation& toolFolder, std::string_view value,
                                  ToolLogger& log) {
    const FileLocation folder = ResolveFolderOption(toolFolder, "-temp", value);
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
    if (fs::equivalent(first, second, error) && !error) return true;
    const fs::path resolvedFirst = fs::weakly_canonical(first, error);
    if (error) return false;
    const fs::path resolvedSecond = fs::weakly_canonical(second, error);
    return !error && resolvedFirst == resolvedSecond;
}
