/*
 * Collects a stream in a temporary file and renames that file over the target when the stream is
 * complete. SetTarget fixes the paths and the kind of replacement, Start opens the file, Receive
 * hands bytes to the writer, and Finish flushes, closes and moves; they must be called in that
 * order, and Start may begin again. An open file_ marks unfinished work, which the destructor,
 * SetTarget and Start delete. For a linked file, Start notes its identity and Finish compares it
 * again just before the move.
 */
#include "data/directories/file_replacing_data_sink.h"

#include <sys/stat.h>

#include <cerrno>

#include "data/directories/file_operations.h"
#include "data/directories/temporary_file.h"
#include "data/directories/temporary_names.h"
#include "data/files/internal/file_error_mappings.h"
#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"

namespace {

// Call this straight after the failing call, since the code comes from the last error, which a
// further system call may overwrite.
[[noreturn]] void ThrowFailedCall(const FileLocation& file, FileOperation operation,
                                  FailedFileCall call) {
    const std::string path = file.ToLongPathForm();
    ThrowFileIOError(file, file_errors::LastCode(operation, path), call);
    // Reached if the error maps to code 0, for which ThrowFileIOError returns; a noreturn function
    // must not.
    throw FileIOError(file, 0);
}

}  // namespace

// The returned view points into words_, so it lasts until the next call or the end of the
// exception. If the text cannot be built, for want of memory say, the base class's message serves
// instead.
std::string_view LinkedFileLeftAlone::GetMessageText() const noexcept {
    try {
        std::string_view why;
        switch (reason_) {
            case Reason::ChangedSinceRead:
                why =
                    " is no longer the file that was read: it or a link on its way changed "
                    "meanwhile";
                break;
            case Reason::OtherNames:
                why =
                    " has other names (hard links), which a new file in its place would "
                    "leave with the old text";
                break;
            case Reason::OwnerNotKept:
                why =
                    " belongs to another owner or group, which a new file in its place "
                    "cannot be given by this user";
                break;
        }
        words_ = "The file \"" + GetFirstPath() + "\"";
        words_.append(why);
        words_.append(", so it is left as it was.");
        return words_;
    } catch (...) {
        return FileIOError::GetMessageText();
    }
}

FileReplacingDataSink::~FileReplacingDataSink() {
    // Finish closes the file before the move, so after a failed move nothing is open here and the
    // complete temporary file stays.
    if (!file_.IsOpen()) return;
    try {
        DiscardOpenFile();
    } catch (...) {
    }
}

void FileReplacingDataSink::DiscardOpenFile() {
    // Closed first, so that a deletion that fails is not tried again by the destructor.
    file_.Close();
    DeleteFileChecked(temporary_);
}

FileReplacingDataSink& FileReplacingDataSink::SetTarget(const FileLocation& target,
                                                        const FileLocation& near,
                                                        WriteDurability durability,
                                                        ReplacedTarget replaced,
                                                        std::optional<FileIdentity> readFile) {
    if (file_.IsOpen()) DiscardOpenFile();
    const bool linkedFile = replaced == ReplacedTarget::LinkedFileKeepingIdentity;
    // With a link /a/conf to /b/conf, both target_ and near_ become /b/conf. The temporary file
    // then lies in /b, where a rename can reach the target and the link in /a is not touched.
    target_ = linkedFile ? FileTheLinksLeadTo(target) : target;
    near_ = linkedFile ? target_ : near;
    durability_ = durability;
    replaced_ = replaced;
    readFile_ = linkedFile ? readFile : std::nullopt;
    linkedFile_.reset();
    replacedTarget_ = false;
    return *this;
}

std::optional<FileIdentity> FileReplacingDataSink::TakeLinkedFileIdentity() {
    using Reason = LinkedFileLeftAlone::Reason;
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    // The links were followed already: whatever lies at their end now is not followed again.
    struct stat found {};
    if (calls.LStat(target_.ToLongPathForm().c_str(), &found) != 0) {
        // Only ENOENT means that no file is there. That is fine for a first write, but counts as a
        // change when the caller had read a file.
        if (errno != ENOENT) ThrowFailedCall(target_, FileOperation::Read, FailedFileCall::Open);
        if (readFile_) throw LinkedFileLeftAlone(target_, Reason::ChangedSinceRead);
        return std::nullopt;
    }
    const FileIdentity identity{found.st_dev, found.st_ino};
    // A folder or a new link at this place is a change too, as is a regular file with another
    // device or inode number than the one read.
    if (!S_ISREG(found.st_mode) || (readFile_ && *readFile_ != identity)) {
        throw LinkedFileLeftAlone(target_, Reason::ChangedSinceRead);
    }
    if (found.st_nlink > 1) throw LinkedFileLeftAlone(target_, Reason::OtherNames);
    const int descriptor = file_.GetDescriptor();
    struct stat made {};
    if (calls.FStat(descriptor, &made) != 0) {
        ThrowFailedCall(temporary_, FileOperation::Read, FailedFileCall::Open);
    }
    // Asked for only when owner or group differ: an ordinary user may lack the right to change
    // them, but does not need it when they agree already.
    if ((made.st_uid != found.st_uid || made.st_gid != found.st_gid) &&
        calls.FChown(descriptor, found.st_uid, found.st_gid) != 0) {
        if (errno == EPERM) throw LinkedFileLeftAlone(target_, Reason::OwnerNotKept);
        ThrowFailedCall(temporary_, FileOperation::Write, FailedFileCall::Write);
    }
    // After the owner: a change of owner clears the set-ID bits.
    if (calls.FChmod(descriptor, found.st_mode & 07777) != 0) {
        ThrowFailedCall(temporary_, FileOperation::Write, FailedFileCall::Write);
    }
    return identity;
}

void FileReplacingDataSink::CheckStillTheLinkedFile(const std::optional<FileIdentity>& found) {
    struct stat now {};
    const bool exists =
        WindowsPlatform::FileCalls().LStat(target_.ToLongPathForm().c_str(), &now) == 0;
    // Two states pass: the same regular file as at Start, or still no file where there was none. A
    // file that has appeared since, or an error other than ENOENT, counts as a change.
    if (exists ? found && S_ISREG(now.st_mode) && *found == FileIdentity{now.st_dev, now.st_ino}
               : !found && errno == ENOENT) {
        return;
    }
    // The file is closed by now, so the destructor would not delete it. Quietly, so that the
    // exception below is the one the caller gets.
    DeleteQuietly(temporary_);
    throw LinkedFileLeftAlone(target_, LinkedFileLeftAlone::Reason::ChangedSinceRead);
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
    // Each attempt takes a new name. Failures one to five try again and the sixth passes on; a
    // name that cannot be made is outside the try block and passes on at once.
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
    // Before a byte is written, so that no one reads the text whom the file keeps out.
    if (replaced_ == ReplacedTarget::LinkedFileKeepingIdentity) {
        linkedFile_ = TakeLinkedFileIdentity();
    }
}

void FileReplacingDataSink::Receive(const char* begin, const char* end) {
    writer_.Write(begin, end);
}

void FileReplacingDataSink::Finish() {
    replacedTarget_ = false;
    // Before the move, so that for a durable target the new name does not lead to bytes that are
    // not yet on disk.
    FinishWrite(file_, durability_);
    file_.Close();
    // The flush may take long: what lies at the end of the links is looked at last.
    if (replaced_ == ReplacedTarget::LinkedFileKeepingIdentity) {
        CheckStillTheLinkedFile(linkedFile_);
    }
    MoveFileReplacing(temporary_, target_);
    // Set between the move and the folder's flush: if FinishMove throws, the caller can still
    // learn that the target has the new contents.
    replacedTarget_ = true;
    FinishMove(target_, durability_);
}

void ReplaceFileWithText(const FileLocation& target, std::string_view text, ReplacedTarget replaced,
                         std::optional<FileIdentity> readFile) {
    FileReplacingDataSink sink;
    // The target serves as `near` too, which puts the temporary file in its folder. If a step
    // throws while the file is open, the sink's destructor deletes it.
    sink.SetTarget(target, target, WriteDurability::SurvivesCrash, replaced, readFile);
    sink.Start();
    sink.Receive(text.data(), text.data() + text.size());
    sink.Finish();
}
