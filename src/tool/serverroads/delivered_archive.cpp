#include "tool/serverroads/delivered_archive.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/unique_descriptor.h"

namespace {

using WindowsPlatform::UniqueDescriptor;

// Opens the entry at the location itself, never through a link, and without waiting, so
// that a pipe of the name cannot hold the import; whether it is a regular file, told by
// the status.
int OpenEntry(const FileLocation& location) {
    const std::string path = location.ToLongPathForm();
    return WindowsPlatform::FileCalls().Open(path.c_str(),
                                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
}

bool IsRegularFile(const UniqueDescriptor& file, struct stat& status) {
    return file.IsOpen() && WindowsPlatform::FileCalls().FStat(file.Get(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

// Reads up to the block's size from the offset; the count, or -1 on a failure.
ssize_t ReadBlock(int file, std::vector<char>& block, off_t offset) {
    std::size_t count = 0;
    while (count < block.size()) {
        const ssize_t read = WindowsPlatform::FileCalls().PRead(
            file, block.data() + count, block.size() - count, offset + static_cast<off_t>(count));
        if (read < 0) return -1;
        if (read == 0) break;
        count += static_cast<std::size_t>(read);
    }
    return static_cast<ssize_t>(count);
}

}  // namespace

bool IsDeliveredArchive(const FileLocation& archive, const FileLocation& entry) {
    struct stat archiveStatus {};
    struct stat entryStatus {};
    const UniqueDescriptor a(OpenEntry(archive));
    const UniqueDescriptor b(OpenEntry(entry));
    if (!IsRegularFile(a, archiveStatus) || !IsRegularFile(b, entryStatus) ||
        archiveStatus.st_size != entryStatus.st_size) {
        return false;
    }
    // Compared in blocks, since site archives can be large.
    std::vector<char> blockA(1 << 16);
    std::vector<char> blockB(blockA.size());
    for (off_t offset = 0;; offset += static_cast<off_t>(blockA.size())) {
        const ssize_t countA = ReadBlock(a.Get(), blockA, offset);
        const ssize_t countB = ReadBlock(b.Get(), blockB, offset);
        if (countA < 0 || countA != countB) return false;
        if (std::memcmp(blockA.data(), blockB.data(), static_cast<std::size_t>(countA)) != 0)
            return false;
        if (static_cast<std::size_t>(countA) < blockA.size()) return true;
    }
}
