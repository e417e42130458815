/*
 * Runs the cache folder's operations on real files in a scratch directory: rescans, stops, moving
 * downloads in, failed flushes and damaged rows. Tests open a cache through the fixture and
 * compare its index with the disk, taking the expected digests from the sha1sum and sha256sum
 * tools and the saved rows from the sqlite3 tool. The index reaches the database when a cache is
 * destroyed, so a test that looks at saved entries, or hands them to a second cache, lets the
 * first one go before. The flush tests put a FileCallFaults in place of the file system calls,
 * which counts them by name and can make one fail.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <openssl/evp.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypto/digests/file_hash_pair.h"
#include "crypto/digests/hash_receiver.h"
#include "crypto/startup/crypto_startup.h"
#include "data/directories/file_item.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "history/downloadcache/cache_files_table.h"
#include "history/downloadcache/cache_flush_failed.h"
#include "history/downloadcache/download_cache.h"
#include "testing/child_process.h"
#include "testing/file_bytes.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// The digest as the coreutils tool prints it, independently of the code under test.
std::string Sum(const char* tool, const std::string& path) {
    // The fourth character tells the tools apart: '1' in "sha1sum", '2' in "sha256sum". The digest
    // stands first in the output, 40 or 64 hexadecimal digits, and the rest of the line is cut
    // off.
    return testing_support::RunProgramChecked({tool, path}).substr(0, tool[3] == '1' ? 40 : 64);
}

// The cache name of a download of these bytes taken with the algorithm "sha256".
std::string CacheNameOf(std::string_view bytes) {
    // Hashes the bytes in memory, so the name is known without a file, even before the download is
    // written.
    return HashBytes(bytes.data(), bytes.data() + bytes.size(), EVP_sha256()).ToHexString();
}

// A cache folder "cache" with the database beside it, outside the folder.
class DownloadCacheFolderTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite computes a digest.
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }

    // Members are initialized before this body runs, so folder_ already names a place in the
    // scratch directory.
    DownloadCacheFolderTest() { std::filesystem::create_directory(folder_); }

    // Each call loads what the database holds at that moment, as a new run of the program would.
    // Destroying the result writes the index back.
    std::unique_ptr<DownloadCache> Open() {
        return std::make_unique<DownloadCache>(FileLocation(folder_), FileLocation(database_));
    }
    std::string Sqlite3(const std::string& statements) {
        // The output keeps its line end, which is why a count of three is expected as "3\n".
        return testing_support::RunProgramChecked({"sqlite3", database_, statements});
    }
    std::string Path(std::string_view name) const { return folder_ + "/" + std::string(name); }
    std::string Write(std::string_view name, const std::string& bytes) {
        testing_support::WriteBytes(Path(name), bytes);
        return Path(name);
    }
    // Same bytes length, other content, and the last-write time it had before.
    void RewriteKeepingTime(std::string_view name, const std::string& bytes) {
        // Built ahead of the write, which gives the file a new last-write time. Setting the
        // earlier one back makes the file look unchanged to a rescan.
        FileItem before{FileLocation(Path(name))};
        Write(name, bytes);
        FileItem(FileLocation(Path(name))).SetModificationTime(before.GetModificationTime());
    }
    // An empty cache folder and no database, for the next case of a table.
    void StartAfresh() {
        // The cache of the case before was destroyed at the end of its loop pass and saved its
        // rows then. Without removing the database too, this case would load them.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directory(folder_);
        std::filesystem::remove(database_);
    }
    // Keeps the path order of AllEntries, so tests can expect an exact sequence: "one", "three",
    // "two".
    std::vector<std::string> IndexedPaths(const DownloadCache& cache) {
        std::vector<std::string> paths;
        for (const CacheEntry& entry : cache.AllEntries()) paths.push_back(entry.path.GetText());
        return paths;
    }
    CacheEntry EntryOf(const DownloadCache& cache, std::string_view name) {
        for (const CacheEntry& entry : cache.AllEntries())
            if (entry.path.GetText() == Path(name)) return entry;
        // Records the failure without ending the test, so the caller goes on with a default entry
        // and its own checks fail as well.
        ADD_FAILURE() << "no entry for " << name;
        return {};
    }

    // Has to stay ahead of folder_ and database_: members are initialized in the order of their
    // declaration, and both paths are built from it.
    testing_support::ScratchDirectory scratch_;
    const std::string folder_ = scratch_.Join("cache");
    const std::string database_ = scratch_.Join("FerrioCache.db");
    // Not set at the start, so scans run to their end unless a test sets it.
    ManualResetEvent stop_;
    testing_support::LogCapture capture_{"debug", "critical"};
};

TEST_F(DownloadCacheFolderTest, RescanIndexesTheFilesButNotASubFolder) {
    Write("one", "first file");
    // 5 << 20 is 5,242,880 bytes; with the empty file below, the digests are checked on a large
    // file and on no bytes at all.
    Write("two", std::string(5 << 20, 'q'));
    Write("three", "");
    // Sub-folders are skipped by their directory attribute, so neither "7" nor the file in it may
    // turn up in the index.
    std::filesystem::create_directory(Path("7"));
    testing_support::WriteBytes(Path("7") + "/0", "job file");
    {
        auto cache = Open();
        cache->Rescan(stop_);
        EXPECT_THAT(IndexedPaths(*cache), ElementsAre(Path("one"), Path("three"), Path("two")));
        for (const char* name : {"one", "two", "three"}) {
            SCOPED_TRACE(name);
            const CacheEntry entry = EntryOf(*cache, name);
            EXPECT_EQ(entry.sha1.ToHexString(), Sum("sha1sum", Path(name)));
            EXPECT_EQ(entry.sha256.ToHexString(), Sum("sha256sum", Path(name)));
            EXPECT_EQ(entry.size,
                      static_cast<std::int64_t>(std::filesystem::file_size(Path(name))));
            // Despite its name, lastIndexed holds the file's last-write time and not the time of
            // the scan. A rescan compares the two to decide whether to read the file again.
            EXPECT_EQ(entry.lastIndexed, FileItem(FileLocation(Path(name))).GetModificationTime());
        }
    }
    // The block above has destroyed the cache, which saved its index: three files, three rows.
    EXPECT_EQ(Sqlite3("select count(*) from FILES"), "3\n");
}

// The tool keeps FerrioCache.db inside the cache folder: neither it nor SQLite's files
// beside it are payloads, while a payload whose name merely starts alike is one.
TEST_F(DownloadCacheFolderTest, RescanLeavesOutTheDatabaseInsideTheCacheFolder) {
    Write("payload", "bytes");
    // What follows the database's name decides. Here it is '-', so the file belongs to SQLite; in
    // "FerrioCache.dbx" it is 'x', so that one is a payload.
    Write("FerrioCache.db-journal", "journal");
    Write("FerrioCache.dbx", "a payload after all");
    {
        DownloadCache cache{FileLocation(folder_), FileLocation(Path("FerrioCache.db"))};
        cache.Rescan(stop_);
        EXPECT_THAT(IndexedPaths(cache), ElementsAre(Path("FerrioCache.dbx"), Path("payload")));
    }
    // Calls the tool directly because Sqlite3 opens the database beside the folder, not the one
    // inside it.
    EXPECT_EQ(testing_support::RunProgramChecked(
                  {"sqlite3", Path("FerrioCache.db"), "select count(*) from FILES"}),
              "2\n");
}

TEST_F(DownloadCacheFolderTest, RescanRehashesOnlyFilesWhoseTimeChangedAndDropsDeletedOnes) {
    Write("kept", "kept one");
    Write("touched", "touched one");
    Write("deleted", "deleted one");
    {
        auto cache = Open();
        // The end of the block saves this index, and the second cache below starts from it.
        cache->Rescan(stop_);
    }
    const std::string keptSha1 = Sum("sha1sum", Path("kept"));
    // New bytes under an unchanged time: a rescan that read the file would see them.
    RewriteKeepingTime("kept", "KEPT ONE");
    Write("touched", "touched two");
    // A fixed time that surely differs from the recorded one. Two writes in quick succession could
    // otherwise carry the same time and hide the change.
    FileItem(FileLocation(Path("touched"))).SetModificationTime(1'600'000'000'000'000);
    std::filesystem::remove(Path("deleted"));

    auto cache = Open();
    // Read before the rescan, which drops the entry and the digest with it.
    const OpenSSLHashValue deletedDigest = EntryOf(*cache, "deleted").sha256;
    // The entry is still in the index at this point; the answer is no because the file itself is
    // gone from disk.
    EXPECT_FALSE(cache->HasFileWithDigest(deletedDigest));
    cache->Rescan(stop_);
    EXPECT_THAT(IndexedPaths(*cache), ElementsAre(Path("kept"), Path("touched")));
    // The bytes now differ from this digest. That the old value stands shows the file was not read
    // again.
    EXPECT_EQ(EntryOf(*cache, "kept").sha1.ToHexString(), keptSha1);
    EXPECT_EQ(EntryOf(*cache, "touched").sha1.ToHexString(), Sum("sha1sum", Path("touched")));
    EXPECT_EQ(EntryOf(*cache, "touched").lastIndexed, 1'600'000'000'000'000);
    EXPECT_THAT(cache->PathsWithDigest(deletedDigest), IsEmpty());
}

TEST_F(DownloadCacheFolderTest, StoppedRescanAddsAndRemovesNothing) {
    Write("old", "old one");
    auto cache = Open();
    cache->Rescan(stop_);
    std::filesystem::remove(Path("old"));
    Write("new", "new one");

    // With the event set, the scan returns at the first file it meets, ahead of the pass that
    // drops entries. So "old" stays indexed although its file is gone, and "new" is not added.
    stop_.Set();
    cache->Rescan(stop_);
    EXPECT_THAT(IndexedPaths(*cache), ElementsAre(Path("old")));

    // A stop inside IndexFile abandons the file silently.
    cache->IndexFile(FileItem(FileLocation(Path("new"))), stop_);
    EXPECT_THAT(IndexedPaths(*cache), ElementsAre(Path("old")));
    // A stop is caught apart from other failures and writes no line, unlike a file that cannot be
    // read.
    EXPECT_THAT(capture_.Lines(), Not(Contains(StartsWith("debug: DownloadCache: Failed"))));
}

TEST_F(DownloadCacheFolderTest, FileThatCannotBeReadIsSkippedWithADebugLine) {
    Write("vanishing", "soon gone");
    // The item is made while the file exists and the file removed afterwards, as when a file
    // disappears between being listed and being read.
    const FileItem found{FileLocation(Path("vanishing"))};
    std::filesystem::remove(Path("vanishing"));
    auto cache = Open();
    // Must return normally: the read failure ends in the log and does not reach the caller.
    cache->IndexFile(found, stop_);
    EXPECT_THAT(IndexedPaths(*cache), IsEmpty());
    // The pattern ends at the colon because the error's own text follows it.
    EXPECT_THAT(capture_.Lines(),
                Contains(StartsWith("debug: DownloadCache: Failed to index file " +
                                    Path("vanishing") + ": ")));
}

TEST_F(DownloadCacheFolderTest, ATakenFileMovesInUnderTheAlgorithmsDigest) {
    struct Case {
        const char* algorithm;
        const char* tool;
    };
    // Only "sha256", in any case, selects the SHA-256 name. Any other text, the empty one
    // included, falls back to SHA-1.
    const Case cases[] = {
        {"sha256", "sha256sum"}, {"SHA256", "sha256sum"}, {"sha1", "sha1sum"}, {"", "sha1sum"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.algorithm);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directory(folder_);
        // Drops the rows saved by the case before, which would otherwise be loaded and spoil the
        // check for a single path.
        std::filesystem::remove(scratch_.Join("FerrioCache.db"));
        const std::string download = scratch_.Join("download");
        testing_support::WriteBytes(download, std::string("payload for ") + c.algorithm);
        // Taken while the download is still at its first place, since the file has left it after
        // the move.
        const std::string name = Sum(c.tool, download);
        // A stale file of that name is replaced.
        Write(name, "stale");

        auto cache = Open();
        cache->TakeFile(FileLocation(download), FileHashPair(FileLocation(download), nullptr),
                        c.algorithm, "http://content.test/download");
        // TakeFile only notes the download down; nothing is renamed before MoveIn.
        EXPECT_TRUE(std::filesystem::exists(download)) << "moved only when moved in";
        cache->MoveIn(cache->HandOverTakenFiles());
        EXPECT_FALSE(std::filesystem::exists(download));
        EXPECT_EQ(testing_support::ReadBytes(Path(name)),
                  std::string("payload for ") + c.algorithm);
        const CacheEntry entry = EntryOf(*cache, name);
        EXPECT_EQ(entry.sha256.ToHexString(), Sum("sha256sum", Path(name)));
        // The time is that of the file in its new place, so the next rescan finds it unchanged and
        // does not hash it again.
        EXPECT_EQ(entry.lastIndexed, FileItem(FileLocation(Path(name))).GetModificationTime());
        // Found by SHA-1 also when the file is named by its SHA-256, because an entry is linked
        // under both digests.
        EXPECT_TRUE(cache->HasFileWithDigest(entry.sha1));
        EXPECT_THAT(IndexedPaths(*cache), ElementsAre(Path(name)));
    }
}

// Downloads taken in one after another: "one", "two", "three" beside the cache folder.
std::vector<std::string> TakeThreeDownloads(DownloadCache& cache, const std::string& folder) {
    std::vector<std::string> downloads;
    for (const char* name : {"one", "two", "three"}) {
        downloads.push_back(folder + "/" + name);
        // Each file holds its own name as its bytes, so the place the second one moves to is
        // simply CacheNameOf("two").
        testing_support::WriteBytes(downloads.back(), name);
        cache.TakeFile(FileLocation(downloads.back()),
                       FileHashPair(FileLocation(downloads.back()), nullptr), "sha256",
                       std::string("http://content.test/") + name);
    }
    return downloads;
}

// One flush of the volume for the bytes of every file taken, where the volume's flush
// reaches the disk; on FUSE it never reaches the daemon that holds the bytes, so each
// file is flushed itself.
TEST_F(DownloadCacheFolderTest, FilesTakenTogetherAreFlushedOnceForTheirBytesAndOnceForTheirNames) {
    struct Case {
        const char* name;
        std::optional<long> volumeType;  // none: the volume the folder lies on
        int volumeFlushes;
        int ownFlushes;  // the files' and the folder's
    };
    // On an ordinary volume one SyncFS covers the bytes and one FSync the folder. On FUSE there is
    // no SyncFS but an FSync for each of the three files and one for the folder, four in all.
    const Case cases[] = {
        {"a volume that the system flushes", std::nullopt, 1, 1},
        {"a FUSE volume", FUSE_SUPER_MAGIC, 0, 3 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        // Opened before the counting calls are installed, so what opening does is not counted.
        auto cache = Open();
        testing_support::FileCallFaults calls;
        if (c.volumeType) calls.NameVolumeType(*c.volumeType);
        const WindowsPlatform::ScopedFileSystemCalls installed(calls);
        // An empty list returns ahead of the flushes, so a run without downloads costs none.
        cache->MoveIn(cache->HandOverTakenFiles());
        EXPECT_EQ(calls.calls["SyncFS"] + calls.calls["FSync"], 0)
            << "nothing taken, nothing flushed";
        TakeThreeDownloads(*cache, scratch_.Path());
        EXPECT_EQ(calls.calls["SyncFS"] + calls.calls["FSync"], 0)
            << "nothing flushed until the move";
        cache->MoveIn(cache->HandOverTakenFiles());
        // The first call emptied the list of taken files, so this one gets nothing and the counts
        // below must stay those of a single move.
        cache->MoveIn(cache->HandOverTakenFiles());
        EXPECT_EQ(calls.calls["SyncFS"], c.volumeFlushes);
        EXPECT_EQ(calls.calls["FSync"], c.ownFlushes);
        EXPECT_EQ(calls.calls["RenameNoReplace"], 3);
        EXPECT_EQ(IndexedPaths(*cache).size(), 3u);
    }
}

// A file under its digest name must be whole even after the machine crashed, and a file
// counts as downloaded only once its name lasts too: when the bytes cannot be flushed no
// file takes its name, and when the names cannot, the index vouches for none of them.
TEST_F(DownloadCacheFolderTest, AFailedFlushLeavesNoFileInTheIndexAndSaysWhy) {
    struct Case {
        const char* name;
        std::optional<long> volumeType;
        const char* failingCall;
        // Needed because the files' own flushes and the folder's are the same call on a FUSE
        // volume, and only their order tells them apart.
        int after;  // calls that succeed before the failure
        bool moved;
        std::string message;
    };
    const std::string fuse = "a FUSE volume, ";
    // With FSync failing on FUSE after one success, the second file's flush is hit; after three,
    // all files are through and the fourth call, the folder's, fails. On an ordinary volume the
    // folder's flush is the first FSync, hence 0.
    const Case cases[] = {
        {"the volume's flush", std::nullopt, "SyncFS", 0, false,
         "The 3 files downloaded last could not be flushed to disk (" + folder_ + "): "},
        // Named where it goes and where it came from, not where it waits.
        {"the second file's own flush on a FUSE volume", FUSE_SUPER_MAGIC, "FSync", 1, false,
         "The 3 files downloaded last could not be flushed to disk (" + folder_ + "/" +
             CacheNameOf("two") + ", downloaded from http://content.test/two): "},
        {"the folder's flush", std::nullopt, "FSync", 0, true,
         "The names of the 3 files downloaded last could not be flushed to disk in the cache "
         "folder " +
             folder_ + ": "},
        {"the folder's flush on a FUSE volume", FUSE_SUPER_MAGIC, "FSync", 3, true,
         "The names of the 3 files downloaded last could not be flushed to disk in the cache "
         "folder " +
             folder_ + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh();
        auto cache = Open();
        const std::vector<std::string> downloads = TakeThreeDownloads(*cache, scratch_.Path());
        testing_support::FileCallFaults faults;
        if (c.volumeType) faults.NameVolumeType(*c.volumeType);
        faults.Fail(c.failingCall, {EIO, 1, "", c.after});
        {
            // Ends with the block, so the faults do not reach the rescan further down.
            const WindowsPlatform::ScopedFileSystemCalls installed(faults);
            try {
                cache->MoveIn(cache->HandOverTakenFiles());
                // Reached only when MoveIn returns normally, which would otherwise let the case
                // pass unnoticed.
                ADD_FAILURE() << "no failure";
            } catch (const CacheFlushFailed& failure) {
                // Only the beginning is compared, since the system's text for the error comes
                // next.
                EXPECT_THAT(std::string(failure.GetMessageText()), StartsWith(c.message));
                EXPECT_THAT(std::string(failure.GetMessageText()),
                            HasSubstr("They are not recorded as downloaded"));
            }
        }
        // Tells the two stages apart: the bytes are flushed before the first rename, the folder
        // after the last one, so either none or all three files were renamed.
        EXPECT_EQ(faults.calls["RenameNoReplace"], c.moved ? 3 : 0);
        for (const std::string& download : downloads) {
            EXPECT_EQ(std::filesystem::exists(download), !c.moved) << download;
        }
        // Holds for both stages. After a failed flush of the bytes no entry was ever added; after
        // one of the names the entries were added during the moves and taken out again.
        EXPECT_THAT(IndexedPaths(*cache), IsEmpty());
        cache->MoveIn(cache->HandOverTakenFiles());
        EXPECT_EQ(faults.calls["RenameNoReplace"], c.moved ? 3 : 0) << "no file stays taken";
        if (c.moved) {
            // The next run's cache check reads them again.
            cache->Rescan(stop_);
            // The files lie in the folder under their digest names without an entry, so the scan
            // sees them as new and indexes all three.
            EXPECT_EQ(IndexedPaths(*cache).size(), 3u);
        }
    }
}

TEST_F(DownloadCacheFolderTest, AFailedMoveKeepsTheFilesBeforeItAndLeavesTheRest) {
    auto cache = Open();
    const std::vector<std::string> downloads = TakeThreeDownloads(*cache, scratch_.Path());
    // Hashed now because the digest gives the name to be blocked before the move starts.
    const FileHashPair second(FileLocation(downloads[1]), nullptr);
    // A folder under the digest name cannot be replaced by a file.
    std::filesystem::create_directory(Path(second.GetSHA256().ToHexString()));
    // Computed before the move, which takes the file away from this path.
    const std::string first = Sum("sha256sum", downloads[0]);

    EXPECT_THROW(cache->MoveIn(cache->HandOverTakenFiles()), DirectoryFoundError);
    EXPECT_FALSE(std::filesystem::exists(downloads[0]));
    // A file is indexed right after its own move, so the first one is complete when the second one
    // fails.
    EXPECT_THAT(IndexedPaths(*cache), ElementsAre(Path(first)));
    // A folder of that name exists, yet no entry was made for the digest.
    EXPECT_FALSE(cache->HasFileWithDigest(second.GetSHA256()));
    EXPECT_TRUE(std::filesystem::exists(downloads[1]));
    EXPECT_TRUE(std::filesystem::exists(downloads[2]));
    // Installed only now, so the flush made by the failed call is not counted. Handing over had
    // emptied the list before the move threw, so this second MoveIn has nothing to flush.
    testing_support::FileCallFaults calls;
    const WindowsPlatform::ScopedFileSystemCalls installed(calls);
    cache->MoveIn(cache->HandOverTakenFiles());
    EXPECT_EQ(calls.calls["SyncFS"], 0) << "no file stays taken";
}

// The index is only a copy of what the folder holds: a row damaged on disk costs one
// rescan of the folder, not the operation.
TEST_F(DownloadCacheFolderTest, ADamagedRowDropsTheIndexAndTheRescanFindsTheFilesAgain) {
    const std::string one = Write("one", "first file");
    const std::string two = Write("two", "second file");
    // The temporary cache lives to the end of this statement and then saves its two rows, which
    // the cases below damage.
    Open()->Rescan(stop_);
    struct Case {
        const char* name;
        const char* damage;
    };
    // Starting from 64 digits, substr from position 2 leaves 63, and the blank in front makes 65
    // characters.
    const Case cases[] = {
        {"a SHA-1 of letters past f", "update FILES set SHA1 = 'zz' where Path like '%/two'"},
        {"a SHA-256 of odd length",
         "update FILES set SHA256 = substr(SHA256, 2) where Path like '%/two'"},
        {"a SHA-256 with a blank",
         "update FILES set SHA256 = ' ' || SHA256 where Path like '%/two'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No cache is open here. The one of the pass before ended with two whole rows saved, so
        // each case damages a good table.
        Sqlite3(c.damage);
        // The capture goes on collecting over all cases; only lines after this count belong to the
        // current one.
        const std::size_t before = capture_.Lines().size();

        auto cache = Open();
        // The row of "one" is whole and still not loaded: a single bad row drops the entire index.
        EXPECT_THAT(IndexedPaths(*cache), IsEmpty());
        const std::vector<std::string> all = capture_.Lines();
        EXPECT_THAT(std::vector<std::string>(all.begin() + before, all.end()),
                    ElementsAre("critical: DownloadCache: bad database row: " + two,
                                "critical: DownloadCache: deleting and re-initializing database"));
        // The tool prints the statement that created the table, so the new file must hold exactly
        // this schema.
        EXPECT_EQ(Sqlite3(".schema"), std::string(kCacheFilesTableSQL) + "\n");
        EXPECT_EQ(Sqlite3("select count(*) from FILES"), "0\n");

        cache->Rescan(stop_);
        EXPECT_THAT(IndexedPaths(*cache), ElementsAre(one, two));
        EXPECT_EQ(EntryOf(*cache, "two").sha1.ToHexString(), Sum("sha1sum", two));
        EXPECT_EQ(EntryOf(*cache, "two").sha256.ToHexString(), Sum("sha256sum", two));
        // Destroyed by hand so that the index is saved before the tool counts the rows.
        cache.reset();
        // The length check shows that the digests are back as full 64-digit text in both rows.
        EXPECT_EQ(Sqlite3("select count(*) from FILES where length(SHA256) = 64"), "2\n");
    }
}

}  // namespace
