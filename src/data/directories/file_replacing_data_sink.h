#pragma once
// A receiver that streams into a new temporary file beside its target and replaces
// the target with it at Finish, so the target holds either its old contents or the
// whole new stream; a target that must survive a crash is flushed to disk before the
// move and its folder after it. Destroyed (or re-targeted) before Finish, it deletes its temporary
// file and leaves the target alone. Each Start makes a new unique file, so several
// sinks may work at once; one sink belongs to one thread.

#include <string_view>

#include "data/files/file_paths.h"
#include "data/files/file_writer.h"
#include "data/files/write_durability.h"
#include "foundation/files/file_location.h"
#include "foundation/pipeline/byte_pipeline.h"

// What a replacement puts the new file in place of: the target's name (a symbolic link
// there becomes a plain file, with the mode a new file gets), or the file that the
// target's links lead to (the links stay, and the file keeps its permission bits), for a
// file that the user keeps and may share through a link.
enum class ReplacedTarget { Name, LinkedFileKeepingMode };

class FileReplacingDataSink : public DataReceiver {
public:
    // Attempts to open a new temporary file at Start before the failure passes on.
    static constexpr int kOpenAttempts = 6;

    FileReplacingDataSink() = default;
    ~FileReplacingDataSink() override;
    FileReplacingDataSink(const FileReplacingDataSink&) = delete;
    FileReplacingDataSink& operator=(const FileReplacingDataSink&) = delete;

    // The temporary file goes into `near` when it is an existing folder, else into its
    // parent; for LinkedFileKeepingMode beside the file the links lead to, whose folder
    // the move must reach. An open temporary file is closed and deleted first (errors
    // pass on).
    FileReplacingDataSink& SetTarget(const FileLocation& target, const FileLocation& near,
                                     WriteDurability durability,
                                     ReplacedTarget replaced = ReplacedTarget::Name);

    // Opens a new temporary file. A temporary file that cannot be made is reported as the
    // file layer's error on the target (DirectoryNotFoundError when its folder is missing).
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    // Closes the file and moves it over the target (one attempt). When the move fails,
    // the target is untouched and the complete file stays under its temporary name.
    void Finish() override;

    const FileLocation& GetTemporaryLocation() const { return temporary_; }

private:
    void DiscardOpenFile();
    FileLocation MakeTemporaryName() const;
    // Gives the temporary file the permission bits of the file it will replace, if any.
    void TakeTargetMode();

    FileLocation near_;
    FileLocation target_;
    FileLocation temporary_;
    WriteDurability durability_ = WriteDurability::SurvivesCrash;
    ReplacedTarget replaced_ = ReplacedTarget::Name;
    WindowsPlatform::FileWritingPath file_;
    FileWriter writer_;
};

// Replaces the target with the whole text through a sink that survives a crash: the
// target holds its old contents or the whole text. The sink's exceptions pass through.
void ReplaceFileWithText(const FileLocation& target, std::string_view text,
                         ReplacedTarget replaced = ReplacedTarget::Name);
