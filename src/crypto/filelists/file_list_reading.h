#pragma once
// Reading a site file list, plain or in the "##SC001" compressed form, into a
// STDFileList: FileListReader is the whole chain as one byte receiver (compression
// remover, lines, message, lists, merger, list maker), ReadFileList feeds it a file.
// Entries reach the list only when the whole document has been read: a failed reading
// leaves the list as it was. Errors: those of the file layer, NotAFileList, StackFull,
// BadHashInfo, InvalidHexDigit, InvalidSTDFileTransform, the time parser's, the file
// name's, the header-text decoding's and the MIME layer's. One reading per thread.

#include <cstdint>

#include "crypto/filelists/multipart_file_list_maker.h"
#include "crypto/filelists/std_file_list.h"
#include "data/archive/compression_remover.h"
#include "data/mime/line_maker.h"
#include "foundation/files/file_location.h"

class FileListReader : public DataReceiver {
public:
    // The header fields of the document are captured into the caller's header, when
    // one is given; neither the list nor the header is owned.
    FileListReader(STDFileList& list, FileListHeader* callersHeader, std::uint32_t baseVersion);
    FileListReader(const FileListReader&) = delete;
    FileListReader& operator=(const FileListReader&) = delete;

    void Start() override;
    void Receive(const char* begin, const char* end) override { input_.Receive(begin, end); }
    using DataReceiver::Receive;
    void Finish() override { input_.Finish(); }

private:
    STDFileListMaker listMaker_;
    MultipartFileListMaker documentMaker_;
    MessageMaker messages_{documentMaker_};
    LineMaker lines_{messages_};
    CompressionRemover input_;
};

// The differential URL of the list is the one for a site at baseVersion.
void ReadFileList(const FileLocation& path, std::uint32_t baseVersion, STDFileList& list,
                  FileListHeader& header);

// Writes the uncompressed content of a "##SC001" file into the target, which is
// replaced only when the whole content has been written. Errors: the file layer's,
// FileStartingBytesNotRecognized for a source of another kind, ZlibError.
void ExpandCompressedFile(const FileLocation& source, const FileLocation& target);
