#pragma once
// One file-system entry looked up by path, without following a final symbolic link,
// with the record the lookup found. A value; it never holds anything open.

#include <cstdint>
#include <string>

#include "data/files/file_attributes.h"
#include "foundation/files/file_location.h"
#include "foundation/files/file_name.h"
#include "foundation/time/date_time.h"

struct FindData {
    std::uint32_t attributes = 0;
    // The inode's change time stands in for the creation time, which POSIX lacks.
    TimeInterval creationTime = 0;
    TimeInterval lastAccessTime = 0;
    TimeInterval lastWriteTime = 0;
    std::uint64_t size = 0;
    std::string name;
};

class FileItem {
public:
    FileItem() = default;
    // FileItemError (the location, code 0) when nothing is there.
    explicit FileItem(const FileLocation& location);

    // Looks the entry up; an empty location finds nothing.
    bool Find(const FileLocation& location);
    // FileItemError with the location when the last lookup found nothing.
    void CheckFound() const;

    bool IsFound() const { return found_; }
    const FileLocation& GetLocation() const { return location_; }
    FileName GetName() const { return location_.GetName(); }
    const FindData& GetFindData() const { return data_; }
    std::uint32_t GetAttributes() const { return data_.attributes; }
    std::uint64_t GetSize() const { return data_.size; }
    bool IsFolder() const { return (data_.attributes & kFileAttributeDirectory) != 0; }
    // A symbolic link, which is never followed.
    bool IsLink() const { return (data_.attributes & kFileAttributeReparsePoint) != 0; }

    TimeInterval GetModificationTime() const;
    // Sets the entry's last-write time, also of a read-only entry (which stays so);
    // FileItemError (the location, code 0) when it cannot be set.
    void SetModificationTime(TimeInterval time);

private:
    bool found_ = false;
    FindData data_;
    FileLocation location_;
};

// A non-negative time rounded down to an even number of whole seconds; a negative one
// is rounded down (towards the past) the same way.
TimeInterval RoundDownToFatTime(TimeInterval time);
