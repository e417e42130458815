/*
 * Checks how a failed file call becomes a sentence for the user, in three layers. The first test
 * feeds hand-made looks and codes to FileFailureReason, the second lets LookAtPath examine a real
 * scratch tree, and the third passes whole exceptions to FileFailureInWords and compares the full
 * line. The looks made up in the first test have to keep the shape that the second test expects
 * from LookAtPath, or the reasons would be tested on input that does not occur.
 */
#include "foundation/files/file_failure_words.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "foundation/files/file_step.h"
#include "testing/scratch_directory.h"

namespace {

// Leaving out where gives the look of a file or folder that is really there. The missing, dangling
// and blocked entries below pass the spot at which the path breaks off.
PathLook Look(EntryAtPath entry, std::string where = {}, bool writableFolder = false) {
    PathLook look;
    look.entry = entry;
    look.where = std::move(where);
    look.writableFolder = writableFolder;
    return look;
}

// Why a failure happened, from its Windows code (or its class when it has none) and from
// what stands at its path.
TEST(FileFailureWordsTest, ReasonFromCodeAndWhatStandsThere) {
    struct Case {
        const char* name;
        std::uint32_t code;
        PathLook look;
        // Spelled as the exception's message prints it, with "class " in front. With code 0 the
        // class is what is left to go by: FileSeekError becomes "file seek error".
        const char* typeName;
        std::string reason;
    };
    const std::string path = "/srv/inbox/archive_12";
    // One code can end in different words, because the look decides between them. Code 5 says
    // "permission denied on" for a file or an unwritable folder, "is a folder" for a writable one,
    // and names the parent /srv/inbox when the entry is missing, since that is where it would have
    // been made. Code 2 keeps "does not exist" even when a file stands there by the time of the
    // look.
    const Case cases[] = {
        {"file not found", 2, Look(EntryAtPath::Missing, path), "class FileNotFoundError",
         "/srv/inbox/archive_12 does not exist"},
        {"its folder not found", 3, Look(EntryAtPath::Missing, "/srv/inbox"),
         "class DirectoryNotFoundError", "/srv/inbox does not exist"},
        {"a file where a folder goes", 3, Look(EntryAtPath::FileOnTheWay, "/srv/inbox"),
         "class DirectoryNotFoundError", "/srv/inbox is not a folder"},
        {"a link that leads nowhere", 2, Look(EntryAtPath::DanglingLink, path),
         "class FileNotFoundError", "/srv/inbox/archive_12 is a symbolic link that leads nowhere"},
        {"a file where a folder was wanted", 3, Look(EntryAtPath::File),
         "class DirectoryCreateFailed", "/srv/inbox/archive_12 is not a folder"},
        {"missing, though something stands there now", 2, Look(EntryAtPath::File),
         "class FileNotFoundError", "/srv/inbox/archive_12 does not exist"},
        {"permission denied", 5, Look(EntryAtPath::File), "class FilePermissionError",
         "permission denied on /srv/inbox/archive_12"},
        {"permission denied on a folder this user may not write", 5, Look(EntryAtPath::Folder),
         "class FilePermissionError", "permission denied on /srv/inbox/archive_12"},
        {"a folder where a file goes", 5, Look(EntryAtPath::Folder, {}, true),
         "class FilePermissionError", "/srv/inbox/archive_12 is a folder"},
        {"denied to make a new entry", 5, Look(EntryAtPath::Missing, path),
         "class FilePermissionError", "permission denied to write in /srv/inbox"},
        {"read-only file system", 19, Look(EntryAtPath::File), "class FilePermissionError",
         "/srv/inbox/archive_12 is on a read-only file system"},
        {"disk full", 112, Look(EntryAtPath::Missing, path), "class DiskFullError",
         "the disk that holds /srv/inbox/archive_12 is full"},
        {"handle disk full", 39, Look(EntryAtPath::File), "class DiskFullError",
         "the disk that holds /srv/inbox/archive_12 is full"},
        {"a file already there", 80, Look(EntryAtPath::File), "class FilePermissionError",
         "/srv/inbox/archive_12 is already there"},
        {"a folder already there", 183, Look(EntryAtPath::Folder), "class FilePermissionError",
         "/srv/inbox/archive_12 is already there"},
        {"sharing violation", 32, Look(EntryAtPath::File), "class FileIOError",
         "another run is using /srv/inbox/archive_12"},
        {"lock violation", 33, Look(EntryAtPath::File), "class FileLockError",
         "another run is using /srv/inbox/archive_12"},
        {"no code, a file on the way", 0, Look(EntryAtPath::FileOnTheWay, "/srv/inbox"),
         "class FileFoundError", "/srv/inbox is not a folder"},
        {"no code, a file in the way", 0, Look(EntryAtPath::File), "class FileFoundError",
         "/srv/inbox/archive_12 is already there as a file"},
        {"no code, a folder in the way", 0, Look(EntryAtPath::Folder), "class DirectoryFoundError",
         "/srv/inbox/archive_12 is already there as a folder"},
        {"no code, only a class", 0, Look(EntryAtPath::File), "class FileSeekError",
         "/srv/inbox/archive_12: file seek error"},
        {"another code", 13, Look(EntryAtPath::File), "class FileIOError",
         "/srv/inbox/archive_12: the data is invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The look is handed in, so the expected words do not hang on what this machine holds at
        // /srv/inbox.
        EXPECT_EQ(FileFailureReason(c.code, c.typeName, path, c.look), c.reason);
    }
}

TEST(FileFailureWordsTest, LooksAtWhatStandsAtThePath) {
    testing_support::ScratchDirectory scratch;
    const std::filesystem::path root = scratch.Path();
    std::filesystem::create_directory(root / "folder");
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the looks begin.
    std::ofstream(root / "file") << "x";
    // The target "gone" is never created. The link itself exists, which is what sets this case
    // apart from a missing entry.
    std::filesystem::create_symlink(root / "gone", root / "dangling");
    std::filesystem::create_symlink(root / "folder", root / "to-folder");
    struct Case {
        const char* name;
        std::string path;
        EntryAtPath entry;
        // Relative to the root, and the first part that fails rather than the end of the path:
        // "none" for none/a/b, "file" for file/a/b. Empty means that the look must leave its own
        // where empty.
        std::string where;
    };
    const Case cases[] = {
        {"a file", "file", EntryAtPath::File, ""},
        {"a folder", "folder", EntryAtPath::Folder, ""},
        {"a link to a folder", "to-folder", EntryAtPath::Folder, ""},
        {"a link that leads nowhere", "dangling", EntryAtPath::DanglingLink, "dangling"},
        {"inside a link that leads nowhere", "dangling/a", EntryAtPath::DanglingLink, "dangling"},
        {"missing", "folder/none", EntryAtPath::Missing, "folder/none"},
        {"missing with its folders", "none/a/b", EntryAtPath::Missing, "none"},
        {"under a file", "file/a/b", EntryAtPath::FileOnTheWay, "file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PathLook look = LookAtPath((root / c.path).string());
        EXPECT_EQ(look.entry, c.entry);
        // An empty where is kept apart because joining it to the root would give the root path,
        // not an empty string.
        EXPECT_EQ(look.where, c.where.empty() ? "" : (root / c.where).string());
    }
    EXPECT_EQ(LookAtPath((root / "folder").string()).writableFolder,
              access(root.c_str(), W_OK) == 0);
}

// The step that lived where the failure was made names what was being done, also after
// the failure crossed to another thread; without one, the caller's words do.
TEST(FileFailureWordsTest, TheLineSaysWhatWasDoneWhereAndWhy) {
    testing_support::ScratchDirectory scratch;
    const std::string inbox = (scratch.Path() / "inbox").string();
    const std::string archive = (scratch.Path() / "archive_12").string();
    std::ofstream(archive) << "x";

    // No step lives here, so the exception holds no words of its own and the caller's are used.
    // The inbox was never created, so code 3 blames the inbox and not the archive_12 below it.
    const FileNotFoundError outsideEveryStep(archive, inbox + "/archive_12", 3);
    EXPECT_EQ(FileFailureInWords(outsideEveryStep, "import the response /r"),
              "Could not import the response /r: " + inbox + " does not exist.");

    // The optional lives outside the thread, so the exception made inside it can be read after the
    // join.
    std::optional<FileMoveError> made;
    std::thread([&] {
        const FileStep road("import the response /r");
        // Both steps are alive when the exception is made; the words of this inner one are
        // expected in the line.
        const FileStep step("move the archives into the inbox " + inbox);
        made.emplace(archive, inbox + "/archive_12", 80);
    }).join();
    // This thread has no step, so the words checked below can only have travelled inside the
    // exception.
    EXPECT_EQ(FileStep::Current(), "");
    const FileMoveError copy(*made);
    // Code 80 settles the reason, although no inbox exists on disk.
    EXPECT_EQ(FileFailureInWords(copy, "the caller's words"),
              "Could not move the archives into the inbox " + inbox + ": " + inbox +
                  "/archive_12 is already there.");
}

}  // namespace
