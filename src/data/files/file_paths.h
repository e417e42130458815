#pragma once
// Open files with the location they were opened from. FileReadingPath reads;
// FileWritingPath reads and writes in place (replacing a file through a temporary
// one is TemporaryFile's and FileReplacingDataSink's work). Sharing follows the
// Windows modes through flock: writers hold an exclusive lock, readers a shared one
// unless they let writers in, so a conflicting open fails with code 32. Only regular
// files open. Each object owns its descriptor, belongs to one thread and is not
// copyable; failures are FileIOError subclasses naming the location.

#include <cstdint>

#include "foundation/files/file_location.h"

namespace WindowsPlatform {

enum class FileAccess { Read, ReadWrite };
enum class FileDisposition { OpenExisting, OpenAlways, CreateAlways };
// What others may do with the file while it is open: only read it, or also write it.
enum class FileShare { Read, ReadWrite };

class FileReadingPath {
public:
    FileReadingPath() = default;
    FileReadingPath(const FileLocation& location, FileShare share);
    virtual ~FileReadingPath();
    FileReadingPath(const FileReadingPath&) = delete;
    FileReadingPath& operator=(const FileReadingPath&) = delete;

    // Closes a held file first. CreateAlways empties an existing file in place, after
    // its lock is held, so that it keeps its attributes.
    void Open(const FileLocation& location, FileAccess access, FileDisposition disposition,
              FileShare share);
    void OpenForReading(const FileLocation& location, FileShare share);
    void Close();
    std::uint64_t GetSize() const;

    bool IsOpen() const { return descriptor_ >= 0; }
    int GetDescriptor() const { return descriptor_; }
    // The location last given to an open, also after a failed open.
    const FileLocation& GetLocation() const { return location_; }

private:
    FileLocation location_;
    int descriptor_ = -1;
};

class FileWritingPath : public FileReadingPath {
public:
    enum class Mode { OpenAlways, CreateAlways };

    FileWritingPath() = default;
    FileWritingPath(const FileLocation& location, Mode mode);

    // FileNotFoundError (code 0) when nothing is at the location.
    void OpenExisting(const FileLocation& location);
    void OpenAlways(const FileLocation& location);
    void CreateAlways(const FileLocation& location);
    // Flushes the file's data to the disk.
    void Flush();
};

}  // namespace WindowsPlatform
