#include "crypto/filelists/file_list_reading.h"

#include "crypto/streaming/file_streaming.h"
#include "data/archive/compressed_file_reader.h"
#include "data/directories/file_replacing_data_sink.h"
#include "foundation/pipeline/pipeline_operations.h"

FileListReader::FileListReader(STDFileList& list, FileListHeader* callersHeader,
                               std::uint32_t baseVersion)
    : listMaker_(list, callersHeader, baseVersion) {
    input_.SetReceiver(&lines_);
}

void FileListReader::Start() {
    documentMaker_.Connect(listMaker_, HeaderCapture::On);
    input_.Start();
}

void ReadFileList(const FileLocation& path, std::uint32_t baseVersion, STDFileList& list,
                  FileListHeader& header) {
    FileListReader reader(list, &header, baseVersion);
    SendFileToReceiver(path, reader);
}

void ExpandCompressedFile(const FileLocation& source, const FileLocation& target) {
    WindowsPlatform::FileReadingPath file(source, WindowsPlatform::FileShare::Read);
    CompressedFileReader reader;
    reader.OpenFile(file);
    FileReplacingDataSink sink;
    sink.SetTarget(target, target);
    PumpReaderToReceiver(reader, sink);
}
