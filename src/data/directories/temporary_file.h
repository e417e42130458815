#pragma once
// Files written under a unique temporary name and only then moved over their final
// name. TemporaryFile is open for writing from construction until MoveTo, and deletes
// its file when it ends unmoved. SharedTemporaryFile is shared by copies and deleted
// when the last one ends; its copies belong to one thread. A failed open never leaves
// its empty unique file behind. Cleanup in destructors swallows its errors.

#include <memory>
#include <utility>

#include "data/files/file_paths.h"
#include "data/files/write_durability.h"
#include "foundation/files/file_location.h"

// The prefix of every temporary file's name.
inline constexpr const char* kTemporaryFilePrefix = "corvane";

class TemporaryFile {
public:
    // A unique file next to the location (in it when it is an existing folder).
    explicit TemporaryFile(const FileLocation& near);
    // A unique file in the system's temporary folder.
    TemporaryFile();
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    WindowsPlatform::FileWritingPath& GetFile() { return file_; }
    const FileLocation& GetLocation() const { return location_; }

    // Closes the file and moves it over the target (ForceMoveFile, with its retries); a
    // file that must survive a crash is flushed to disk first and its folder after.
    void MoveTo(const FileLocation& target, WriteDurability durability);

private:
    void OpenCreated();

    FileLocation location_;
    WindowsPlatform::FileWritingPath file_;
    bool done_ = false;
};

class SharedTemporaryFile {
public:
    // A unique file in the folder; with no folder, in the system's temporary folder.
    explicit SharedTemporaryFile(const FileLocation& directory);
    SharedTemporaryFile();
    // Copies share the file.
    SharedTemporaryFile(const SharedTemporaryFile& other) = default;
    // Gives up this object's file (deleting it when this was its last owner) and
    // shares the other's.
    SharedTemporaryFile& operator=(const SharedTemporaryFile& other) = default;
    ~SharedTemporaryFile() = default;

    const FileLocation& GetLocation() const { return owner_->location; }

private:
    // Deletes the file when the last sharer lets go.
    struct Owner {
        explicit Owner(FileLocation created) : location(std::move(created)) {}
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
        ~Owner();
        FileLocation location;
    };

    std::shared_ptr<Owner> owner_;
};
