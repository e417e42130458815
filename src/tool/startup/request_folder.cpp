#include "tool/startup/request_folder.h"

#include "data/directories/directory_operations.h"
#include "foundation/files/file_io_error.h"
#include "foundation/templates/message_template.h"
#include "tool/startup/tool_run.h"

RequestFolderBlockedByFile::RequestFolderBlockedByFile(std::string_view file)
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText("A file stands where the request folder goes: {file}. "
                                       "Choose another folder for -remotedir, or move the "
                                       "file away.")
                         .Append(file))
              .view()}) {}

FileLocation MakeRequestFolder(const FileLocation& remote) {
    const FileLocation folder(remote, kRequestFolderName);
    try {
        CreateDirectoryTree(folder);
    } catch (const FileFoundError& blocking) {
        throw RequestFolderBlockedByFile(blocking.GetFirstPath());
    }
    return folder;
}
