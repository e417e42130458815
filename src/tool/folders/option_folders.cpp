#include "tool/folders/option_folders.h"

#include "foundation/templates/message_template.h"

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
        IsAbsolutePath(name) ? FileLocation(name) : FileLocation(toolFolder, FileName(name));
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
