/*
 * Makes a unique file, opens it for writing, and then either moves it over a target or deletes it.
 * The shared kind leaves the deletion to one owner object behind a shared_ptr.
 */
#include "data/directories/temporary_file.h"

#include "data/directories/file_operations.h"
#include "data/directories/file_retry.h"
#include "data/directories/temporary_names.h"

TemporaryFile::TemporaryFile(const FileLocation& near)
    : location_(MakeUniqueTemporaryFileNear(near, kTemporaryFilePrefix)) {
    OpenCreated();
}

TemporaryFile::TemporaryFile() : location_(MakeUniqueTemporaryFile(kTemporaryFilePrefix)) {
    OpenCreated();
}

void TemporaryFile::OpenCreated() {
    try {
        file_.CreateAlways(location_);
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the file is deleted here.
        DeleteQuietly(location_);
        throw;
    }
}

TemporaryFile::~TemporaryFile() {
    if (done_) return;
    try {
        file_.Close();
    } catch (...) {
    }
    try {
        DeleteFileChecked(location_);
    } catch (...) {
    }
}

void TemporaryFile::MoveTo(const FileLocation& target, WriteDurability durability) {
    FinishWrite(file_, durability);
    file_.Close();
    FileRetryLog log;
    ForceMoveFile(location_, target, log);
    // Set before FinishMove, so that an error there does not send the destructor after a name that
    // has already moved.
    done_ = true;
    FinishMove(target, durability);
}

SharedTemporaryFile::SharedTemporaryFile(const FileLocation& directory)
    : owner_(std::make_shared<Owner>(MakeUniqueTemporaryFile(directory, kTemporaryFilePrefix))) {}

SharedTemporaryFile::SharedTemporaryFile()
    : owner_(std::make_shared<Owner>(MakeUniqueTemporaryFile(kTemporaryFilePrefix))) {}

SharedTemporaryFile::Owner::~Owner() { DeleteQuietly(location); }
