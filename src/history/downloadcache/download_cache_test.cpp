/*
 * Drives a DownloadCache through its calls while the sqlite3 command prepares the database
 * beforehand or reads what the cache left in it. The cache reads its rows when it is opened and
 * writes them back when it is destroyed, so a test that looks at saved rows first ends the cache,
 * by an inner scope or as a temporary. Digests are built from one repeated hex digit, which keeps
 * them easy to tell apart in lookups. The captured log shows how a database was opened or why a
 * save failed.
 */
#include "history/downloadcache/download_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/obj_mac.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "data/codecs/hex_codec.h"
#include "history/downloadcache/cache_files_table.h"
#include "testing/child_process.h"
#include "testing/file_bytes.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The hex text is decoded to raw bytes first, so 40 digits give a 20-byte value. The nid is part
// of the value: equal bytes under two algorithms do not match in a lookup.
OpenSSLHashValue Digest(std::string_view hex, int nid) {
    const std::string bytes = DecodeHexText(hex.data(), hex.data() + hex.size());
    return OpenSSLHashValue(bytes.data(), bytes.data() + bytes.size(), nid);
}

// The fill must be a hex digit: Sha1('1') is twenty bytes of 0x11.
OpenSSLHashValue Sha1(char fill) { return Digest(std::string(40, fill), NID_sha1); }
OpenSSLHashValue Sha256(char fill) { return Digest(std::string(64, fill), NID_sha256); }

// Keeps the order of the set, which the ElementsAre checks then pin down.
std::vector<std::string> Texts(const CachePathSet& paths) {
    std::vector<std::string> texts;
    for (const FileLocation& path : paths) texts.push_back(path.GetText());
    return texts;
}

std::vector<std::string> Paths(const std::vector<CacheEntry>& entries) {
    std::vector<std::string> texts;
    for (const CacheEntry& entry : entries) texts.push_back(entry.path.GetText());
    return texts;
}

// A cache over a scratch folder with its database beside it; the database is prepared
// and read with the sqlite3 command.
class DownloadCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }

    // A call used as a temporary, as in Open()->AddEntry(...), destroys the cache at the end of
    // the statement and so saves it there.
    std::unique_ptr<DownloadCache> Open() {
        return std::make_unique<DownloadCache>(FileLocation(folder_), FileLocation(database_));
    }
    // Runs in a process of its own, so it sees only what the cache has committed to the database
    // file.
    std::string Sqlite3(const std::string& statements) {
        return testing_support::RunProgramChecked({"sqlite3", database_, statements});
    }
    // The two times differ in their last digit, so that swapped time columns would show.
    CacheEntry Entry(std::string_view name, char sha1, char sha256, std::int64_t size = 7) {
        return CacheEntry{FileLocation(FileLocation(folder_), name),
                          Sha1(sha1),
                          Sha256(sha256),
                          size,
                          1'700'000'000'000'001,
                          1'700'000'000'000'002};
    }
    std::string Path(std::string_view name) const { return folder_ + "/" + std::string(name); }

    // Must stay the first member: folder_ and database_ are initialized from it in declaration
    // order.
    testing_support::ScratchDirectory scratch_;
    const std::string folder_ = scratch_.Path().string();
    const std::string database_ = scratch_.Join("FerrioCache.db");
    testing_support::LogCapture capture_{"debug", "critical"};
};

TEST_F(DownloadCacheTest, MissingDatabaseIsCreatedWithTheFilesTable) {
    EXPECT_THAT(Open()->AllEntries(), IsEmpty());
    // The schema comes back as one text, so an extra object or a changed space in it would fail
    // the comparison; the newline is added by the command.
    EXPECT_EQ(Sqlite3(".schema"), std::string(kCacheFilesTableSQL) + "\n");
    EXPECT_THAT(capture_.Lines(), Contains("debug: DownloadCache: initializing database"));
}

TEST_F(DownloadCacheTest, DatabaseOfAnyOtherSchemaIsRecreatedEmpty) {
    const std::string table(kCacheFilesTableSQL);
    const std::string row = "insert into FILES values ('/c/x', 'aa', 'bb', 1, 2, 3);";
    struct Case {
        const char* name;
        std::string setup;
        std::string dumped;
    };
    // The dumped text has no line breaks between statements. SQLite stores the leading words of a
    // create statement in upper case, so "create index ix" is expected back as "CREATE INDEX ix".
    // The last case shows that the schema is compared as text: other spacing is enough to refuse
    // it.
    const Case cases[] = {
        {"extra index", table + row + "create index ix on FILES(Path);",
         table + "CREATE INDEX ix on FILES(Path);"},
        {"extra table", table + row + "create table MORE(x);", table + "CREATE TABLE MORE(x);"},
        {"other spacing",
         "CREATE TABLE FILES(Path TEXT NOT NULL, SHA1 TEXT NOT NULL, SHA256 TEXT "
         "NOT NULL, Size INTEGER NOT NULL, LastIndexed INTEGER NOT NULL, "
         "LastAccessed INTEGER NOT NULL);" +
             row,
         "CREATE TABLE FILES(Path TEXT NOT NULL, SHA1 TEXT NOT NULL, SHA256 TEXT NOT NULL, Size "
         "INTEGER NOT NULL, LastIndexed INTEGER NOT NULL, LastAccessed INTEGER NOT NULL);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case after the first finds the database that the case before had recreated. On the
        // first pass there is no file, and the failed removal does not matter.
        std::remove(database_.c_str());
        Sqlite3(c.setup);
        // The capture goes on collecting over all cases; only the lines after this count belong to
        // the current one.
        const std::size_t before = capture_.Lines().size();

        EXPECT_THAT(Open()->AllEntries(), IsEmpty());
        const std::vector<std::string> all = capture_.Lines();
        // Exactly these two lines, in this order: the "initializing database" line of a missing
        // file would fail the case.
        EXPECT_THAT(std::vector<std::string>(all.begin() + before, all.end()),
                    ElementsAre("critical: DownloadCache: bad database schema:" + c.dumped,
                                "critical: DownloadCache: deleting and re-initializing database"));
        EXPECT_EQ(Sqlite3(".schema"), table + "\n");
        // Every setup inserted one row, so a zero shows that rows are dropped, not carried over.
        EXPECT_EQ(Sqlite3("select count(*) from FILES"), "0\n");
    }
}

TEST_F(DownloadCacheTest, IndexIsWrittenBackAndLoadedAgain) {
    {
        auto cache = Open();
        // Above 4,294,967,295, so a size cut to 32 bits on its way through the database would
        // show.
        cache->AddEntry(Entry("b", '2', 'b', 5'000'000'000));
        cache->AddEntry(Entry("A", '1', 'a'));
        cache->AddEntry(Entry("a", '3', 'c'));
    }
    // The digests are written as hex text, not raw bytes: SHA256 prints as 64 letters b. SHA1 is a
    // blob although its column is declared TEXT.
    EXPECT_EQ(Sqlite3("select Path, typeof(SHA1), SHA256, Size, LastIndexed, LastAccessed "
                      "from FILES where Path like '%/b'"),
              Path("b") + "|blob|" + std::string(64, 'b') +
                  "|5000000000|1700000000000001|1700000000000002\n");

    auto cache = Open();
    const std::vector<CacheEntry> entries = cache->AllEntries();
    // Sorted by name without regard to case, with "A" before "a" to settle the tie; "b" is
    // therefore entries[2] below, although it was added first.
    EXPECT_THAT(Paths(entries), ElementsAre(Path("A"), Path("a"), Path("b")));
    const CacheEntry& loaded = entries[2];
    EXPECT_TRUE(loaded.sha1 == Sha1('2'));
    EXPECT_TRUE(loaded.sha256 == Sha256('b'));
    EXPECT_EQ(loaded.size, 5'000'000'000);
    EXPECT_EQ(loaded.lastIndexed, 1'700'000'000'000'001);
    EXPECT_EQ(loaded.lastAccessed, 1'700'000'000'000'002);
    // The digest lookup has to be rebuilt from the loaded rows, as the database holds no such
    // index.
    EXPECT_THAT(Texts(cache->PathsWithDigest(Sha256('c'))), ElementsAre(Path("a")));
}

TEST_F(DownloadCacheTest, LoadedRowsLoseOneTrailingSeparator) {
    // The digests are plain text here, where the cache itself writes a blob for SHA1, so loading
    // has to accept both forms.
    Sqlite3(std::string(kCacheFilesTableSQL) + "insert into FILES values ('" + Path("x") + "/', '" +
            std::string(40, 'a') + "', '" + std::string(64, 'b') + "', 1, 2, 3);");
    EXPECT_THAT(Paths(Open()->AllEntries()), ElementsAre(Path("x")));
}

TEST_F(DownloadCacheTest, FailedSaveKeepsTheEarlierRowsAndIsOnlyLogged) {
    Open()->AddEntry(Entry("kept", '1', 'a'));
    {
        auto cache = Open();
        // The trigger below must come after Open: a schema object found in excess while opening
        // has the database recreated, as with the extra index above.
        cache->AddEntry(Entry("refused", '2', 'b'));
        // The refusal comes after the old rows were deleted inside the transaction.
        Sqlite3(
            "create trigger refuse before insert on FILES when NEW.Path like '%refused' "
            "begin select raise(abort, 'row refused'); end;");
    }
    // The abort undoes the deletion along with the insertions, so the row saved by the first cache
    // is back, and no exception leaves the destructor.
    EXPECT_EQ(Sqlite3("select Path from FILES"), Path("kept") + "\n");
    EXPECT_THAT(capture_.Lines(),
                Contains(::testing::StartsWith(
                    "debug: DownloadCache: Failed to commit to database row refused")));
}

TEST_F(DownloadCacheTest, DigestSetsFollowAddReplaceAndRemove) {
    auto cache = Open();
    // The two entries share their SHA-256 but not their SHA-1, so one digest leads to two paths.
    cache->AddEntry(Entry("one", '1', 'a'));
    cache->AddEntry(Entry("two", '2', 'a'));
    EXPECT_THAT(Texts(cache->PathsWithDigest(Sha256('a'))), ElementsAre(Path("one"), Path("two")));

    // Replacing an entry unlinks its old digests.
    cache->AddEntry(Entry("one", '3', 'c'));
    EXPECT_THAT(Texts(cache->PathsWithDigest(Sha1('1'))), IsEmpty());
    EXPECT_THAT(Texts(cache->PathsWithDigest(Sha256('a'))), ElementsAre(Path("two")));
    EXPECT_THAT(Texts(cache->PathsWithDigest(Sha1('3'))), ElementsAre(Path("one")));

    // Only the path of the entry given matters, not its digests.
    cache->RemoveEntry(Entry("two", 'f', 'f'));
    EXPECT_THAT(Texts(cache->PathsWithDigest(Sha256('a'))), IsEmpty());
    EXPECT_THAT(Texts(cache->PathsWithDigest(Sha1('2'))), IsEmpty());
    // Removing a path that was not added changes nothing, even though the digests given were once
    // in use.
    cache->RemoveEntry(Entry("never", '1', 'a'));
    EXPECT_THAT(Paths(cache->AllEntries()), ElementsAre(Path("one")));

    EXPECT_EQ(cache->GetLastIndexed(FileLocation(Path("one"))), 1'700'000'000'000'001);
    EXPECT_EQ(cache->GetLastIndexed(FileLocation(Path("two"))), std::nullopt);
    // The same digest bytes under another algorithm are another digest.
    EXPECT_THAT(Texts(cache->PathsWithDigest(Digest(std::string(40, '3'), NID_md5))), IsEmpty());
}

TEST_F(DownloadCacheTest, NamesThatDifferOnlyInCaseAreSeparateEntries) {
    auto cache = Open();
    cache->AddEntry(Entry("abc", '1', 'a'));
    cache->AddEntry(Entry("ABC", '2', 'b'));
    cache->AddEntry(Entry("Abd", '3', 'c'));
    cache->AddEntry(Entry("ab", '4', 'd'));
    // Case is ignored first and breaks ties after that, "ABC" before "abc". A plain byte order
    // would give ABC, Abd, ab, abc instead.
    EXPECT_THAT(Paths(cache->AllEntries()),
                ElementsAre(Path("ab"), Path("ABC"), Path("abc"), Path("Abd")));
}

TEST_F(DownloadCacheTest, HasFileWithDigestAsksTheDiskNow) {
    auto cache = Open();
    cache->AddEntry(Entry("first", '1', 'a'));
    cache->AddEntry(Entry("second", '2', 'a'));
    cache->AddEntry(Entry("gone", '3', 'c'));
    // One byte, where the entry says 7: the answer rests on the file being there, not on its size
    // or content.
    testing_support::WriteBytes(Path("second"), "x");
    struct Case {
        const char* name;
        OpenSSLHashValue digest;
        bool expected;
    };
    // The first case needs the search to go on past "first", which is not on the disk, to
    // "second". The SHA-1 cases then tell the two paths apart.
    const Case cases[] = {
        {"one of two paths exists", Sha256('a'), true},
        {"its SHA-1", Sha1('2'), true},
        {"the other path's SHA-1", Sha1('1'), false},
        {"file deleted since indexed", Sha256('c'), false},
        {"unknown digest", Sha256('e'), false},
        {"known bytes, other algorithm", Digest(std::string(64, 'a'), NID_sha512), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cache->HasFileWithDigest(c.digest), c.expected);
    }
    // A missing file only makes the answer false; its entry stays in the index.
    EXPECT_EQ(cache->AllEntries().size(), 3u);
}

}  // namespace
