#pragma once
// Reading a site file list, plain or in the "##SC001" compressed form, into a
// STDFileList: FileListReader is the whole chain as one byte receiver (compression
// remover, lines, message, lists, merger, list maker), ReadFileList feeds it a file.
// Entries reach the list only when the whole document has been read: a failed reading
// leaves the list as it was. Errors: those of the file layer, NotAFileList, StackFull,
// BadHashInfo, InvalidHexDigit, InvalidSTDFileTransform, the time parser's, the file
// name's, the header-text decoding's and the MIME layer's. One reading per thread.
// A reading with a signature policy requires an authorised signer on every list (see
// MultipartFileListMaker) and also throws the signature checking's and the policy's errors.

#include <cstdint>

#include "crypto/filelists/multipart_file_list_maker.h"
#include "crypto/filelists/std_file_list.h"
#include "crypto/streaming/file_streaming.h"
#include "data/archive/compression_remover.h"
#include "data/files/write_durability.h"
#include "data/mime/line_maker.h"
#include "foundation/files/file_location.h"

class FileListReader : public DataReceiver {
public:
    // The header fields of the document are captured into the caller's header, when
    // one is given; neither the list nor the header is owned.
    FileListReader(STDFileList& list, FileListHeader* callersHeader, std::uint32_t baseVersion);
    // Reads without header capture and checks every list's signers with the policy, which
    // is not owned and must outlive the reading.
    FileListReader(STDFileList& list, std::uint32_t baseVersion, SignatureAcceptancePolicy& policy);
    FileListReader(const FileListReader&) = delete;
    FileListReader& operator=(const FileListReader&) = delete;

    void Start() override;
    void Receive(const char* begin, const char* end) override { input_.Receive(begin, end); }
    using DataReceiver::Receive;
    void Finish() override { input_.Finish(); }

private:
    STDFileListMaker listMaker_;
    SignatureAcceptancePolicy* policy_ = nullptr;
    MultipartFileListMaker documentMaker_;
    MessageMaker messages_{documentMaker_};
    LineMaker lines_{messages_};
    CompressionRemover input_;
};

// The differential URL of the list is the one for a site at baseVersion.
void ReadFileList(const FileLocation& path, std::uint32_t baseVersion, STDFileList& list,
                  FileListHeader& header);

// The afterChunk callback, when given, runs after every chunk read from the file.
void ReadFileListWithPolicy(const FileLocation& path, std::uint32_t baseVersion, STDFileList& list,
                            SignatureAcceptancePolicy& policy,
                            const ChunkCallback& afterChunk = {});

// Writes the uncompressed content of a "##SC001" file into the target, which is
// replaced only when the whole content has been written, as durability says. Errors:
// the file layer's, FileStartingBytesNotRecognized for a source of another kind,
// ZlibError.
void ExpandCompressedFile(const FileLocation& source, const FileLocation& target,
                          WriteDurability durability);
