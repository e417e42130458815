#include "data/directories/file_replacing_data_sink.h"

#include "data/directories/file_operations.h"
#include "data/directories/temporary_file.h"
#include "data/directories/temporary_names.h"

FileReplacingDataSink::~FileReplacingDataSink() {
    if (!file_.IsOpen()) return;
    try {
        DiscardOpenFile();
    } catch (...) {
    }
}

void FileReplacingDataSink::DiscardOpenFile() {
    file_.Close();
    DeleteFileChecked(temporary_);
}

FileReplacingDataSink& FileReplacingDataSink::SetTarget(const FileLocation& target,
                                                        const FileLocation& near) {
    if (file_.IsOpen()) DiscardOpenFile();
    target_ = target;
    near_ = near;
    return *this;
}

void FileReplacingDataSink::Start() {
    if (file_.IsOpen()) DiscardOpenFile();
    for (int attempt = 1;; ++attempt) {
        temporary_ = MakeUniqueTemporaryFileNear(near_, kTemporaryFilePrefix);
        try {
            file_.CreateAlways(temporary_);
            break;
        } catch (...) {
            // The unique name was made for this open alone; it must not outlive it.
            DeleteQuietly(temporary_);
            if (attempt >= kOpenAttempts) throw;
        }
    }
    writer_.Reset(file_, 0);
}

void FileReplacingDataSink::Receive(const char* begin, const char* end) {
    writer_.Write(begin, end);
}

void FileReplacingDataSink::Finish() {
    file_.Close();
    MoveFileReplacing(temporary_, target_);
}
