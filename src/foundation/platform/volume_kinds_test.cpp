/*
 * Checks the volume questions against a made-up set of mounts, then once against the running
 * system. The fake stands in for statfs: it knows a few paths with their types, fails some with a
 * chosen errno and calls the rest missing, which drives the climb to a parent folder. A table puts
 * all three questions to each path, so a kind that wrongly answers for another's volume shows as
 * well.
 */
#include "foundation/platform/volume_kinds.h"

#include <gtest/gtest.h>
#include <linux/magic.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "foundation/platform/file_system_calls.h"

namespace {

// Volumes by the paths that exist on them; any other path is missing, except those
// that fail with another errno.
class FakeVolumes : public WindowsPlatform::FileSystemCalls {
public:
    std::map<std::string, long> types;
    std::map<std::string, int> failures;
    std::vector<std::string> asked;

    int StatFs(const char* path, struct statfs* status) override {
        asked.push_back(path);
        // Failures are looked up before types, so a path listed in both maps fails.
        if (auto failure = failures.find(path); failure != failures.end()) {
            errno = failure->second;
            return -1;
        }
        auto type = types.find(path);
        if (type == types.end()) {
            errno = ENOENT;
            return -1;
        }
        // The type is the one field the volume questions read, so the rest of status stays as the
        // caller zeroed it.
        status->f_type = type->second;
        return 0;
    }
};

TEST(VolumeKindsTest, ThePathOrTheNearestFolderThatExistsNamesTheVolume) {
    FakeVolumes volumes;
    // Keys must match the asked path letter for letter: "/media/stick/new" is missing although
    // "/media/stick" is listed. The entry "." is where relative paths end their climb, and "/"
    // catches absolute paths that no nearer folder claims.
    volumes.types = {{"/", EXT4_SUPER_MAGIC},
                     {"/media/stick", MSDOS_SUPER_MAGIC},
                     {"/media/stick/file", MSDOS_SUPER_MAGIC},
                     {"/media/exfat", 0x2011BAB0},
                     {"/dev/shm", TMPFS_MAGIC},
                     {"/mnt/ram", RAMFS_MAGIC},
                     {"/media/ntfs", FUSE_SUPER_MAGIC},
                     {".", MSDOS_SUPER_MAGIC}};
    volumes.failures = {{"/media/locked", EACCES}};
    const WindowsPlatform::ScopedFileSystemCalls installed(volumes);
    struct Case {
        const char* path;
        bool fat;
        bool memory;
        bool fuse;
    };
    // "/media/stick/new/deeper/file.txt" takes four questions: the file, "deeper" and "new" are
    // missing, and "/media/stick" answers FAT. "/home/user/file" climbs to "/" and gets ext4,
    // which is none of the three kinds.
    const Case cases[] = {
        {"/media/stick/file", true, false, false},
        {"/media/stick/new/deeper/file.txt", true, false, false},
        {"/media/exfat/file", false, false, false},
        {"/home/user/file", false, false, false},
        {"/dev/shm/work/archive", false, true, false},
        {"/mnt/ram/file", false, true, false},
        {"/media/ntfs/cache/new", false, false, true},
        // Another failure than a missing name tells nothing of the volume.
        {"/media/locked/file", false, false, false},
        {"relative/name", true, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WindowsPlatform::IsOnFatVolume(c.path), c.fat);
        EXPECT_EQ(WindowsPlatform::IsOnMemoryVolume(c.path), c.memory);
        EXPECT_EQ(WindowsPlatform::IsOnFuseVolume(c.path), c.fuse);
    }
}

TEST(VolumeKindsTest, AsksTheSystem) {
    // No fake is installed here, so the question reaches the real statfs; /proc has a file system
    // type of its own that is none of the three kinds.
    EXPECT_FALSE(WindowsPlatform::IsOnFatVolume("/proc/self"));
    EXPECT_FALSE(WindowsPlatform::IsOnMemoryVolume("/proc/self"));
    EXPECT_FALSE(WindowsPlatform::IsOnFuseVolume("/proc/self"));
}

}  // namespace
