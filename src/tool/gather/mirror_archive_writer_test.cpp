#include "tool/gather/mirror_archive_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/archive/archive_reader.h"
#include "data/readers/data_readers.h"
#include "data/textfiles/text_files.h"
#include "testing/file_bytes.h"
#include "testing/ram_disk_calls.h"
#include "testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

struct PackedMember {
    std::string name;
    std::string timeText;
    std::string content;
    bool operator==(const PackedMember&) const = default;
};

// The members of a plain member archive after its "Manifest", which carries the time of
// packing.
std::vector<PackedMember> MembersAfterManifest(const FileLocation& archive) {
    const std::string bytes = ReadFileBytes(archive);
    ConstDataReader source(bytes);
    std::vector<PackedMember> members;
    ArchiveMemberHeader header;
    while (ReadArchiveMemberHeader(source, header)) {
        std::string content(header.size, '\0');
        source.ReadExactly(content.data(), content.data() + content.size());
        if (header.name != "Manifest") members.push_back({header.name, header.timeText, content});
    }
    return members;
}

// Every entry below the folder, relative, sorted.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries.push_back(fs::relative(entry.path(), folder).string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// On a RAM disk the files are copied side by side and deleted as each is packed, into
// the same members.
TEST(WriteMirrorArchive, DeletingPackedFilesPacksTheSameMembersAndLeavesOnlyFolders) {
    std::vector<PackedMember> onDisk;
    for (const bool ramDisk : {false, true}) {
        SCOPED_TRACE(ramDisk ? "on a RAM disk" : "on disk");
        testing_support::OnRamDisk calls;
        std::optional<WindowsPlatform::ScopedFileSystemCalls> scoped;
        if (ramDisk) scoped.emplace(calls);
        testing_support::ScratchDirectory scratch;
        const fs::path kept = scratch.Path() / "kept";
        const fs::path deleted = scratch.Path() / "deleted";
        for (const fs::path& site : {kept, deleted}) {
            fs::create_directories(site / "tools" / "sub");
            testing_support::WriteBytes((site / "__fullsite").string(), "full site");
            testing_support::WriteBytes((site / "Readme.txt").string(), "readme");
            testing_support::WriteBytes((site / "tools" / "a.dat").string(), "a");
            testing_support::WriteBytes((site / "tools" / "sub" / "c.txt").string(), "c");
            // Fixed times, folders last: the members must carry them, also where the files
            // inside a folder are deleted after it was entered.
            for (const char* path : {"__fullsite", "Readme.txt", "tools/a.dat", "tools/sub/c.txt",
                                     "tools/sub", "tools"}) {
                fs::last_write_time(site / path, fs::file_time_type{});
            }
        }
        fs::create_directories(scratch.Path() / "archives");
        const FileLocation archives(scratch.Join("archives"));
        const FileLocation keptArchive = WriteMirrorArchive(
            archives, "http://a/kept", 3, FileLocation(kept.string()), PackedSiteFiles::Kept);
        const FileLocation deletedArchive =
            WriteMirrorArchive(archives, "http://a/deleted", 3, FileLocation(deleted.string()),
                               PackedSiteFiles::Deleted);

        const std::vector<PackedMember> members = MembersAfterManifest(keptArchive);
        std::vector<std::string> names;
        for (const PackedMember& member : members) names.push_back(member.name);
        // The reader gives each backslash as "/"; a folder keeps the writer's mark after it.
        EXPECT_EQ(names,
                  (std::vector<std::string>{"Readme.txt", "__fullsite", "tools//", "tools/a.dat",
                                            "tools/sub//", "tools/sub/c.txt"}));
        EXPECT_EQ(MembersAfterManifest(deletedArchive), members);
        EXPECT_EQ(Entries(kept).size(), 6u);
        EXPECT_EQ(Entries(deleted), (std::vector<std::string>{"tools", "tools/sub"}));
        if (ramDisk) {
            EXPECT_EQ(members, onDisk);
        }
        onDisk = members;
    }
}

}  // namespace
