#include "data/directories/file_replacing_data_sink.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "data/directories/file_operations.h"
#include "data/directories/temporary_file.h"
#include "data/directories/temporary_names.h"
#include "data/files/internal/file_error_mappings.h"
#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"

namespace {

// As many links as the system itself follows in one path before it gives up.
constexpr int kLinksFollowedAtMost = 40;

// The file that the links at the location lead to, each followed from the folder that
// holds it; where a link cannot be read (or a chain never ends), that link itself.
FileLocation FileTheLinksLeadTo(const FileLocation& location) {
    std::filesystem::path path(location.ToLongPathForm());
    for (int hop = 0; hop < kLinksFollowedAtMost; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) break;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = path.parent_path() / next;
    }
    return FileLocation(path.string());
}

}  // namespace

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
                                                        WriteDurability durability,
                                                        ReplacedTarget replaced) {
    if (file_.IsOpen()) DiscardOpenFile();
    const bool linkedFile = replaced == ReplacedTarget::LinkedFileKeepingMode;
    target_ = linkedFile ? FileTheLinksLeadTo(target) : target;
    near_ = linkedFile ? target_ : near;
    durability_ = durability;
    replaced_ = replaced;
    return *this;
}

void FileReplacingDataSink::TakeTargetMode() {
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    struct stat replacedFile {};
    if (calls.Stat(target_.ToLongPathForm().c_str(), &replacedFile) != 0) return;
    if (calls.FChmod(file_.GetDescriptor(), replacedFile.st_mode & 07777) != 0) {
        const std::string path = temporary_.ToLongPathForm();
        ThrowFileIOError(temporary_, file_errors::LastCode(FileOperation::Write, path),
                         FailedFileCall::Write);
    }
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
    if (replaced_ == ReplacedTarget::LinkedFileKeepingMode) TakeTargetMode();
    FinishWrite(file_, durability_);
    file_.Close();
    MoveFileReplacing(temporary_, target_);
    FinishMove(target_, durability_);
}

void ReplaceFileWithText(const FileLocation& target, std::string_view text,
                         ReplacedTarget replaced) {
    FileReplacingDataSink sink;
    sink.SetTarget(target, target, WriteDurability::SurvivesCrash, replaced);
    sink.Start();
    sink.Receive(text.data(), text.data() + text.size());
    sink.Finish();
}
