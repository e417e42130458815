#include "data/directories/file_replacing_data_sink.h"

#include "data/directories/file_operations.h"
#include "data/directories/temporary_file.h"
#include "data/directories/temporary_names.h"
#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"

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
                                                        const FileLocation& near,
                                                        WriteDurability durability) {
    if (file_.IsOpen()) DiscardOpenFile();
    target_ = target;
    near_ = near;
    durability_ = durability;
    return *this;
}

FileLocation FileReplacingDataSink::MakeTemporaryName() const {
    try {
        return MakeUniqueTemporaryFileNear(near_, kTemporaryFilePrefix);
    } catch (const Windows::Error& error) {
        // The caller asked for the target, so the failure is told as the target's (its
        // folder missing, say), as opening the target itself would tell it.
        const auto code = static_cast<std::uint32_t>(error.GetErrorCode());
        ThrowFileIOError(target_, code, FailedFileCall::Open);
        throw FileIOError(target_, code);
    }
}

void FileReplacingDataSink::Start() {
    if (file_.IsOpen()) DiscardOpenFile();
    for (int attempt = 1;; ++attempt) {
        temporary_ = MakeTemporaryName();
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
    FinishWrite(file_, durability_);
    file_.Close();
    MoveFileReplacing(temporary_, target_);
    FinishMove(target_, durability_);
}

void ReplaceFileWithText(const FileLocation& target, std::string_view text) {
    FileReplacingDataSink sink;
    sink.SetTarget(target, target, WriteDurability::SurvivesCrash);
    sink.Start();
    sink.Receive(text.data(), text.data() + text.size());
    sink.Finish();
}
