#include "tool/folders/option_folders.h"

#include "foundation/templates/message_template.h"

namespace {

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
    std::string_view name = value;
    if (name.empty()) {
        name = "cache";
        log.PrintAndLog(
            FormatText(LiteralFormatText("-cache not specified. \"-cache {folder}\" assumed.")
                           .Append(name))
                .view());
    }
    const FileLocation folder =
        IsAbsolutePath(name) ? FileLocation(name) : FileLocation(toolFolder, CacheFolderName(name));
    log.PrintAndLog(
        FormatText(LiteralFormatText("Cache Folder: {folder}.").Append(folder.GetText())).view());
    return folder;
}

FileLocation ResolveTemporaryRoot(const FileLocation& toolFolder, std::string_view value,
                                  ToolLogger& log) {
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
