/*
 * Links the stages of a reading and pushes a file's bytes through them. The constructor joins the
 * compression remover to the line maker, Start ties the document maker to the list maker, and the
 * two reading functions send a file into that chain. Expanding a compressed file bypasses the
 * chain and pumps the unpacked bytes straight to a file sink.
 */
#include "crypto/filelists/file_list_reading.h"

#include "data/archive/compressed_file_reader.h"
#include "data/directories/file_replacing_data_sink.h"
#include "foundation/pipeline/pipeline_operations.h"

FileListReader::FileListReader(STDFileList& list, FileListHeader* callersHeader,
                               std::uint32_t baseVersion)
    : listMaker_(list, callersHeader, baseVersion) {
    input_.SetReceiver(&lines_);
}

FileListReader::FileListReader(STDFileList& list, std::uint32_t baseVersion,
                               SignatureAcceptancePolicy& policy)
    : FileListReader(list, nullptr, baseVersion) {
    policy_ = &policy;
}

void FileListReader::Start() {
    // policy_ is set after the shared constructor has run, so the choice waits until here; it
    // comes before input_.Start() so that the document maker has its receiver when the chain
    // starts.
    if (policy_ != nullptr) {
        documentMaker_.Connect(listMaker_, *policy_);
    } else {
        documentMaker_.Connect(listMaker_, HeaderCapture::On);
    }
    input_.Start();
}

void ReadFileList(const FileLocation& path, std::uint32_t baseVersion, STDFileList& list,
                  FileListHeader& header) {
    FileListReader reader(list, &header, baseVersion);
    SendFileToReceiver(path, reader);
}

void ReadFileListWithPolicy(const FileLocation& path, std::uint32_t baseVersion, STDFileList& list,
                            SignatureAcceptancePolicy& policy, const ChunkCallback& afterChunk) {
    FileListReader reader(list, baseVersion, policy);
    SendFileToReceiver(path, reader, 0, afterChunk);
}

void ExpandCompressedFile(const FileLocation& source, const FileLocation& target,
                          WriteDurability durability) {
    WindowsPlatform::FileReadingPath file(source, WindowsPlatform::FileShare::Read);
    CompressedFileReader reader;
    reader.OpenFile(file);
    FileReplacingDataSink sink;
    sink.SetTarget(target, target, durability);
    PumpReaderToReceiver(reader, sink);
}
