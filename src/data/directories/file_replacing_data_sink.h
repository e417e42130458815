#pragma once
// A receiver that streams into a new temporary file beside its target and replaces
// the target with it at Finish, so the target holds either its old contents or the
// whole new stream; a target that must survive a crash is flushed to disk before the
// move and its folder after it. Destroyed (or re-targeted) before Finish, it deletes its temporary
// file and leaves the target alone. Each Start makes a new unique file, so several
// sinks may work at once; one sink belongs to one thread.

#include <optional>
#include <string>
#include <string_view>

#include "data/files/file_paths.h"
#include "data/files/file_writer.h"
#include "data/files/write_durability.h"
#include "foundation/files/file_io_error.h"
#include "foundation/files/file_location.h"
#include "foundation/files/path_links.h"
#include "foundation/pipeline/byte_pipeline.h"

// What a replacement puts the new file in place of: the target's name (a symbolic link
// there becomes a plain file, with the mode a new file gets), or the file that the
// target's links lead to, for a file that the user keeps and may share through links: the
// links stay, and the new file takes the old one's owner, group and mode. The links are
// followed once, when the target is set (a loop is refused then); the file found at their
// end must still be that file (of the identity read, when one is given) when it is
// replaced. A file of more than one name (hard links) is left alone: a new file in its
// place would leave its other names with the old text, and rewriting it where it lies
// could leave it torn by a crash.
enum class ReplacedTarget { Name, LinkedFileKeepingIdentity };

// A linked file that a replacement left as it was, since the new file could not be that
// file as its user keeps it. Its message says why in words.
class LinkedFileLeftAlone : public FileIOError {
public:
    enum class Reason {
        ChangedSinceRead,  // another file (or none) is now where the links led
        OtherNames,        // hard links
        OwnerNotKept,      // the new file could not be given the old one's owner and group
    };
    LinkedFileLeftAlone(const FileLocation& file, Reason reason)
        : FileIOError(file, 0), reason_(reason) {}
    Reason GetReason() const { return reason_; }
    std::string_view GetMessageText() const noexcept override;

private:
    Reason reason_;
    mutable std::string words_;
};

class FileReplacingDataSink : public DataReceiver {
public:
    // Attempts to open a new temporary file at Start before the failure passes on.
    static constexpr int kOpenAttempts = 6;

    FileReplacingDataSink() = default;
    ~FileReplacingDataSink() override;
    FileReplacingDataSink(const FileReplacingDataSink&) = delete;
    FileReplacingDataSink& operator=(const FileReplacingDataSink&) = delete;

    // The temporary file goes into `near` when it is an existing folder, else into its
    // parent; for LinkedFileKeepingIdentity beside the file the links lead to, whose
    // folder the move must reach, and readFile, when given, is the file that must be found
    // there (FileIOError naming the target when its links cannot be followed). An open
    // temporary file is closed and deleted first (errors pass on).
    FileReplacingDataSink& SetTarget(const FileLocation& target, const FileLocation& near,
                                     WriteDurability durability,
                                     ReplacedTarget replaced = ReplacedTarget::Name,
                                     std::optional<FileIdentity> readFile = std::nullopt);

    // Opens a new temporary file. A temporary file that cannot be made is reported as the
    // file layer's error on the target (DirectoryNotFoundError when its folder is missing).
    // For LinkedFileKeepingIdentity the linked file is checked here and its owner, group and
    // mode taken before anything is written (LinkedFileLeftAlone when it cannot be).
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    // Closes the file and moves it over the target (one attempt). When the move fails,
    // the target is untouched and the complete file stays under its temporary name; a
    // LinkedFileLeftAlone leaves the target untouched and no temporary file.
    void Finish() override;

    const FileLocation& GetTemporaryLocation() const { return temporary_; }
    // Whether the last Finish put the new file in place (a failure after it can only be
    // the folder's flush: the target holds the new bytes, but its name may not survive
    // a crash).
    bool HasReplacedTarget() const { return replacedTarget_; }

private:
    void DiscardOpenFile();
    FileLocation MakeTemporaryName() const;
    // The linked file to be replaced, checked as SetTarget says, whose owner, group and
    // mode the temporary file then takes; none when there is no file yet.
    std::optional<FileIdentity> TakeLinkedFileIdentity();
    // Checks, just before the move, that the linked file is still the one found before.
    void CheckStillTheLinkedFile(const std::optional<FileIdentity>& found);

    FileLocation near_;
    FileLocation target_;
    FileLocation temporary_;
    WriteDurability durability_ = WriteDurability::SurvivesCrash;
    ReplacedTarget replaced_ = ReplacedTarget::Name;
    std::optional<FileIdentity> readFile_;
    std::optional<FileIdentity> linkedFile_;  // found at Start; none: no file there yet
    bool replacedTarget_ = false;
    WindowsPlatform::FileWritingPath file_;
    FileWriter writer_;
};

// Replaces the target with the whole text through a sink that survives a crash: the
// target holds its old contents or the whole text. The sink's exceptions pass through.
void ReplaceFileWithText(const FileLocation& target, std::string_view text,
                         ReplacedTarget replaced = ReplacedTarget::Name,
                         std::optional<FileIdentity> readFile = std::nullopt);
