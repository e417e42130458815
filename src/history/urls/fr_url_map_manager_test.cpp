/*
 * Exercises the URL map manager in two layers. The first tests use only memory: keys and their
 * order, replacement, used marks and download totals. The later ones share a fixture with a
 * database file in a scratch directory and compare the table's rows, read back as text, with what
 * saving, loading, removing and deleting should leave. Many of them also compare captured log
 * lines, so the wording and order of the trace are part of what is tested.
 */
#include "history/urls/fr_url_map_manager.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_statement.h"
#include "history/urls/mark_used_urls.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"

namespace {

// The defaults describe a clean, not downloaded file without a time. The URL is derived from the
// hash, so a row or log line in an expectation shows which record it came from.
UrlRecord Record(std::string_view size, std::string_view hash,
                 RecordChange change = RecordChange::Clean,
                 NullOr<TimeInterval> downloadTime = std::nullopt,
                 DownloadState state = DownloadState::NotDownloaded) {
    return UrlRecord("http://h/" + std::string(hash), size, "sha256", hash, change, downloadTime,
                     state);
}

std::vector<std::string> KeysOf(const UrlMap& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

TEST(FRUrlMapManagerTest, KeysAreSizeAndHashInByteOrder) {
    FRUrlMapManager urls;
    urls.Store(DownloadKind::Automatic, Record("10", "b"));
    urls.Store(DownloadKind::Automatic, Record("1", "\xC3\xA9"));
    urls.Store(DownloadKind::Automatic, Record("1", "a"));
    urls.Store(DownloadKind::Manual, Record("1", "a"));
    // Unsigned bytes: ":" sorts after "0", and a lead byte of 128 or more after ASCII.
    EXPECT_EQ(KeysOf(urls.Automatic()), (std::vector<std::string>{"10:b", "1:a", "1:\xC3\xA9"}));
    // The same size and hash also sit in the automatic map; the "M:" prefix and the separate map
    // keep the two records apart.
    EXPECT_EQ(KeysOf(urls.Manual()), std::vector<std::string>{"M:1:a"});

    EXPECT_EQ(urls.Find("1", "a")->second.Hash, "a");
    EXPECT_EQ(urls.Find("1", "b"), urls.Automatic().end());
    // The separator is added even for an empty hash, so this looks for "1:a:" and does not hit the
    // record stored under "1:a".
    EXPECT_EQ(urls.Find("1:a", ""), urls.Automatic().end());
    EXPECT_EQ(urls.FindManual("1", "a")->first, "M:1:a");
    EXPECT_EQ(urls.FindManual("10", "b"), urls.Manual().end());
    // Four calls to Store have not touched the flag; callers set it themselves.
    EXPECT_FALSE(urls.IsModified());
}

TEST(FRUrlMapManagerTest, StoringUnderAKeyReplacesItsRecord) {
    FRUrlMapManager urls;
    urls.Store(DownloadKind::Automatic, Record("1", "a"));
    UrlRecord second = Record("1", "a");
    second.Url = "http://second/";
    urls.Store(DownloadKind::Automatic, second);
    // The second Store has the same size and hash, hence the same key, so the map must not grow.
    ASSERT_EQ(urls.Automatic().size(), 1u);
    EXPECT_EQ(urls.Find("1", "a")->second.Url, "http://second/");
}

TEST(FRUrlMapManagerTest, ClearUsedMarksClearsBothMapsAndSetsModified) {
    FRUrlMapManager urls;
    urls.Store(DownloadKind::Automatic, Record("1", "a"));
    urls.Store(DownloadKind::Manual, Record("2", "b"));
    // New records start with the mark set, so the two checks below would fail if either map were
    // skipped.
    urls.ClearUsedMarks();
    EXPECT_FALSE(urls.Find("1", "a")->second.Used);
    EXPECT_FALSE(urls.FindManual("2", "b")->second.Used);
    EXPECT_TRUE(urls.IsModified());
}

TEST(FRUrlMapManagerTest, MarkUsedUrlsLooksEachListUpInItsOwnMap) {
    FRUrlMapManager urls;
    urls.Store(DownloadKind::Automatic, Record("1", "a"));
    urls.Store(DownloadKind::Automatic, Record("2", "b"));
    urls.Store(DownloadKind::Manual, Record("3", "c"));
    urls.Store(DownloadKind::Manual, Record("1", "a"));
    urls.ClearUsedMarks();

    MenduleRecord mendule;
    // (hash, size) pairs; "b"/"2" is automatic, so as a manual file it is not found.
    mendule.Files = {{"a", "1"}, {"missing", "9"}, {"c", "3"}};
    mendule.ManualFiles = {{"b", "2"}, {"c", "3"}};
    // The two hits are "a" in the automatic map and "c" in the manual one. "c" is also listed in
    // Files, but there it is looked up as automatic and not found.
    EXPECT_EQ(MarkUsedUrls(mendule, urls), 2);
    EXPECT_TRUE(urls.Find("1", "a")->second.Used);
    EXPECT_FALSE(urls.Find("2", "b")->second.Used);
    EXPECT_TRUE(urls.FindManual("3", "c")->second.Used);
    // The manual record with the same size and hash as the marked automatic one keeps its cleared
    // mark.
    EXPECT_FALSE(urls.FindManual("1", "a")->second.Used);

    // A record without files marks nothing and returns 0.
    EXPECT_EQ(MarkUsedUrls(MenduleRecord{}, urls), 0);
}

TEST(FRUrlMapManagerTest, DownloadTotalsCountFlaggedAutomaticFiles) {
    struct File {
        const char* size;
        const char* flag;
    };
    struct Case {
        const char* name;
        std::vector<File> automatic;
        std::vector<File> manual;
        DownloadTotals expected;
        std::vector<std::string> invalidSizes;
    };
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // In the invalid row 18446744073709551616 is one more than 64 bits can hold, and the empty
    // size is no number either. All four files count, but only the 3 adds bytes. The last row adds
    // 1 to the largest value and must stay there instead of wrapping to 0.
    const Case cases[] = {
        {"an empty map", {}, {}, {0, 0}, {}},
        {"only \"Y\" counts", {{"5", "Y"}, {"7", "N"}, {"11", "y"}}, {}, {1, 5}, {}},
        {"manual files never count", {{"5", "Y"}}, {{"100", "Y"}}, {1, 5}, {}},
        {"an invalid size counts the file as 0 bytes",
         {{"12a", "Y"}, {"", "Y"}, {"18446744073709551616", "Y"}, {"3", "Y"}},
         {},
         {4, 3},
         {"12a", "", "18446744073709551616"}},
        {"the largest size", {{"18446744073709551615", "Y"}}, {}, {1, most}, {}},
        {"a sum past 64 bits stays at the largest value",
         {{"18446744073709551615", "Y"}, {"1", "Y"}},
         {},
         {2, most},
         {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FRUrlMapManager urls;
        int serial = 0;
        const auto add = [&](DownloadKind kind, const File& file) {
            // The serial number gives each file its own hash; two files of equal size would
            // otherwise share a key and replace one another.
            std::string hash = "h";
            hash += std::to_string(serial++);
            UrlRecord record = Record(file.size, hash);
            record.DownloadFlag = file.flag;
            urls.Store(kind, record);
        };
        for (const File& file : row.automatic) add(DownloadKind::Automatic, file);
        for (const File& file : row.manual) add(DownloadKind::Manual, file);

        testing_support::LogCapture log({"critical"});
        const DownloadTotals totals = urls.GetDownloadTotals();
        EXPECT_EQ(totals.files, row.expected.files);
        EXPECT_EQ(totals.bytes, row.expected.bytes);

        std::vector<std::string> expectedLines;
        // Expected lines are gathered by walking the map, because the totals report in key order
        // and not in the order of the table. The empty size has the key ":h1", which sorts after
        // keys that begin with a digit, so it is reported last although it is the second file
        // added.
        for (const auto& entry : urls.Automatic()) {
            const UrlRecord& record = entry.second;
            for (const std::string& invalid : row.invalidSizes) {
                if (record.Size != invalid) continue;
                // Each invalid size gives two lines: the channel's own message, then the tool
                // log's, which carries "ERROR: ".
                expectedLines.push_back("critical: FrUrlManager Url: " + record.Url +
                                        " has invalid size " + invalid);
                expectedLines.push_back("critical: ERROR: Url: " + record.Url +
                                        " has invalid size " + invalid);
            }
        }
        EXPECT_EQ(log.Lines(), expectedLines);
    }
}

// One URLS row as text, NULL as "NULL": URL|Size|Hash|HashAlg|downloadTime|downloaded|manual.
using Rows = std::vector<std::string>;

// Gives each test a fresh database file holding an empty URLS table. The helpers open a connection
// of their own for each call, so what StoredRows returns was read from the file and not from state
// kept by the connection that wrote it.
class UrlTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SQLiteConnection connection = Connect();
        CreateUrlsTable(connection);
    }

    SQLiteConnection Connect() const { return OpenSQLiteReadWrite(path_.c_str()); }

    void Save(FRUrlMapManager& urls) {
        SQLiteConnection connection = Connect();
        // SaveToDB opens no transaction itself and relies on its caller for one, so the helper
        // supplies it.
        ExecuteSQLite(connection.Get(), "begin exclusive transaction");
        urls.SaveToDB(connection);
        ExecuteSQLite(connection.Get(), "end transaction");
    }

    void LoadInto(FRUrlMapManager& urls) {
        SQLiteConnection connection = Connect();
        urls.LoadFromDB(connection);
    }

    void Execute(const char* text) {
        SQLiteConnection connection = Connect();
        ExecuteSQLite(connection.Get(), text);
    }

    Rows StoredRows() {
        SQLiteConnection connection = Connect();
        // Sorting by manualDownload first lists automatic rows before manual ones and gives the
        // expectations a fixed order.
        SQLiteStatement select = PrepareSQLite(
            connection.Get(),
            "select URL, Size, Hash, HashAlg, downloadTime, downloaded, manualDownload from URLS "
            "order by manualDownload, Size, Hash");
        Rows rows;
        while (select.Step() == SQLiteStatement::Row) {
            std::string row;
            for (int column = 0; column < 7; ++column) {
                if (column > 0) row += "|";
                // A NULL is spelled out so that it cannot be mistaken for an empty text in the
                // joined row.
                row += std::string(ColumnNullOrText(select, column).value_or("NULL"));
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Must stay above path_: members are initialised in order of declaration, and path_ is made
    // from this folder.
    testing_support::ScratchDirectory folder_;
    std::string path_ = folder_.Join("Ferrio.db");
};

TEST_F(UrlTablesTest, SaveWritesTheDirtyRecordsOfBothMaps) {
    FRUrlMapManager urls;
    // Of the six records three are written. The two clean ones and the one from a file list are
    // skipped, the latter although it is dirty.
    urls.Store(DownloadKind::Automatic, Record("1", "a", RecordChange::Dirty));
    urls.Store(DownloadKind::Automatic,
               Record("2", "b", RecordChange::Dirty, 1'500'999'999, DownloadState::Downloaded));
    urls.Store(DownloadKind::Automatic, Record("3", "clean", RecordChange::Clean));
    UrlRecord listed = Record("4", "listed", RecordChange::Dirty);
    listed.FromFileList = true;
    urls.Store(DownloadKind::Automatic, listed);
    urls.Store(DownloadKind::Manual, Record("5", "m", RecordChange::Dirty, -1'500'000));
    urls.Store(DownloadKind::Manual, Record("6", "n", RecordChange::Clean));
    urls.SetModified();

    testing_support::LogCapture log({"debug"});
    Save(urls);
    // Times are cut to whole seconds toward zero: 1,500,999,999 becomes 1500 and -1,500,000
    // becomes -1, not -2.
    EXPECT_EQ(StoredRows(), (Rows{
                                "http://h/a|1|a|sha256|NULL|0|0",
                                "http://h/b|2|b|sha256|1500|1|0",
                                "http://h/m|5|m|sha256|-1|0|1",
                            }));
    EXPECT_FALSE(urls.IsModified());

    // The records stay dirty, so a change elsewhere writes them again.
    Execute("delete from URLS");
    // The first save cleared the modified flag, so this one writes nothing and the emptied table
    // stays empty.
    Save(urls);
    EXPECT_TRUE(StoredRows().empty());
    urls.SetModified();
    Save(urls);
    EXPECT_EQ(StoredRows().size(), 3u);
    // The three saves leave three, one and three lines; the middle one stops after its opening
    // line.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "debug: >>FRUrlMapManager::save",
                               "debug: modified",
                               "debug: <<FRUrlMapManager::save",
                               "debug: >>FRUrlMapManager::save",
                               "debug: >>FRUrlMapManager::save",
                               "debug: modified",
                               "debug: <<FRUrlMapManager::save",
                           }));
}

TEST_F(UrlTablesTest, LoadFillsBothMapsFromTheRows) {
    // A flag column is true for any value but 0: the 5 makes "m" a manual file and the -1 makes
    // "z" a downloaded one.
    Execute(
        "insert into URLS values ('http://h/a', '1', 'a', 'sha1', '7', 1, 0), "
        "('http://h/m', '2', 'm', 'sha256', NULL, 0, 5), "
        "('http://h/z', '3', 'z', '', '-2', -1, 0)");
    FRUrlMapManager urls;
    // This dirty record shares its key with the first row and must give way to the clean one
    // loaded from it. The next record has no row and must survive, since loading does not empty
    // the maps.
    urls.Store(DownloadKind::Automatic, Record("1", "a", RecordChange::Dirty));
    urls.Store(DownloadKind::Automatic, Record("9", "kept", RecordChange::Dirty));
    LoadInto(urls);

    EXPECT_FALSE(urls.IsModified());
    // The rows "a" and "z" plus the "kept" record.
    ASSERT_EQ(urls.Automatic().size(), 3u);
    ASSERT_EQ(urls.Manual().size(), 1u);
    const UrlRecord& a = urls.Find("1", "a")->second;
    EXPECT_EQ(a.Url, "http://h/a");
    EXPECT_EQ(a.HashAlgorithm, "sha1");
    EXPECT_EQ(a.DownloadTime, TimeInterval{7'000'000});
    EXPECT_TRUE(a.Downloaded);
    EXPECT_FALSE(a.Dirty);
    // The used mark and the download flag have no column, so a loaded record gets their starting
    // values. Being marked as used, it is not up for removal until ClearUsedMarks has run.
    EXPECT_TRUE(a.Used);
    EXPECT_EQ(a.DownloadFlag, "N");
    // A row without a download time loads as the epoch.
    const UrlRecord& m = urls.FindManual("2", "m")->second;
    EXPECT_EQ(m.DownloadTime, TimeInterval{0});
    EXPECT_FALSE(m.Downloaded);
    const UrlRecord& z = urls.Find("3", "z")->second;
    EXPECT_EQ(z.DownloadTime, TimeInterval{-2'000'000});
    EXPECT_TRUE(z.Downloaded);
    EXPECT_TRUE(urls.Find("9", "kept")->second.Dirty);
}

TEST_F(UrlTablesTest, ARowWithoutDownloadTimeIsSavedBackAsZero) {
    Execute("insert into URLS values ('http://h/a', '1', 'a', 'sha1', NULL, 0, 0)");
    FRUrlMapManager urls;
    LoadInto(urls);
    // Replacing the URL makes the loaded record dirty, but the manager does not learn of it;
    // without SetModified the save would return early and the row would keep its NULL.
    urls.Find("1", "a")->second.ReplaceUrl("http://h/b");
    urls.SetModified();
    Save(urls);
    EXPECT_EQ(StoredRows(), Rows{"http://h/b|1|a|sha1|0|0|0"});
}

TEST_F(UrlTablesTest, FlagColumnsOutsideSigned32BitsStopTheLoad) {
    // The values lie one step outside the signed 32-bit range of -2147483648 to 2147483647, the
    // first in the downloaded column and the second in the manual one.
    const char* const inserts[] = {
        "insert into URLS values ('u', '1', 'a', 'sha1', NULL, 2147483648, 0)",
        "insert into URLS values ('u', '1', 'a', 'sha1', NULL, 0, -2147483649)",
    };
    for (const char* insert : inserts) {
        SCOPED_TRACE(insert);
        // Both inserts use the same size and hash, so the second would break the primary key if
        // the first row were still there.
        Execute("delete from URLS");
        Execute(insert);
        FRUrlMapManager urls;
        try {
            LoadInto(urls);
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "SQLite integer value out of range");
        }
    }
}

// Three files, one of each kind of use; "b" and "m" lose their last reference.
class UnusedUrlsTest : public UrlTablesTest {
protected:
    // The save comes before the marks are cleared, so all three rows exist and the records stay
    // dirty. ClearUsedMarks then sets modified again, without which the later save would write
    // nothing. Only "a" is marked afterwards.
    void SetUp() override {
        UrlTablesTest::SetUp();
        urls_.Store(DownloadKind::Automatic, Record("1", "a", RecordChange::Dirty));
        urls_.Store(DownloadKind::Automatic, Record("2", "b", RecordChange::Dirty));
        urls_.Store(DownloadKind::Manual, Record("3", "m", RecordChange::Dirty));
        urls_.SetModified();
        Save(urls_);
        urls_.ClearUsedMarks();
        urls_.Find("1", "a")->second.Used = true;
    }

    // The history save's order: remove the unused rows, then write the dirty records.
    void RemoveAndSave(Verbosity verbosity) {
        SQLiteConnection connection = Connect();
        ExecuteSQLite(connection.Get(), "begin exclusive transaction");
        urls_.RemoveUnusedUrls(connection, verbosity);
        urls_.SaveToDB(connection);
        ExecuteSQLite(connection.Get(), "end transaction");
    }

    FRUrlMapManager urls_;
};

TEST_F(UnusedUrlsTest, RemovedRowsStayRemovedAfterTheSave) {
    RemoveAndSave(Verbosity::Quiet);
    // "b" and "m" are still dirty, so the save would have put their rows back had the removal left
    // them in the maps.
    EXPECT_EQ(StoredRows(), Rows{"http://h/a|1|a|sha256|NULL|0|0"});

    // A second manager stands for the following run and sees only what reached the file.
    FRUrlMapManager nextRun;
    LoadInto(nextRun);
    EXPECT_EQ(nextRun.Automatic().size(), 1u);
    EXPECT_TRUE(nextRun.Manual().empty());
    EXPECT_EQ(urls_.Find("2", "b"), urls_.Automatic().end());
    EXPECT_EQ(urls_.FindManual("3", "m"), urls_.Manual().end());
}

TEST_F(UnusedUrlsTest, VerboseRemovalNamesEachFile) {
    // The capture starts after SetUp, so the lines of the save made there are not in it.
    testing_support::LogCapture log({"debug"});
    RemoveAndSave(Verbosity::Verbose);
    const std::vector<std::string> lines = log.Lines();
    // Only the first four lines belong to the removal; the rest come from the save that follows.
    // "b" precedes "m" because the automatic map is walked first.
    const std::vector<std::string> removal(lines.begin(), lines.begin() + 4);
    EXPECT_EQ(removal, (std::vector<std::string>{
                           "debug: Removing unused URLs...",
                           "debug: Deleting hash=b size=2",
                           "debug: Deleting hash=m size=3",
                           "debug: Removing unused URLs completed.",
                       }));
}

TEST_F(UnusedUrlsTest, AReadFileListKeepsEveryRow) {
    // Nothing else differs from the tests above: "b" and "m" are still unmarked, yet their rows
    // and records must stay.
    urls_.SetUsingFileList();
    testing_support::LogCapture log({"debug"});
    RemoveAndSave(Verbosity::Quiet);
    EXPECT_EQ(StoredRows().size(), 3u);
    EXPECT_EQ(urls_.Automatic().size(), 2u);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    // The line appears under Quiet too, because it depends on the debug channel alone and not on
    // the verbosity.
    EXPECT_EQ(lines[0], "debug: Using FileList. No unused check.");
}

TEST_F(UrlTablesTest, DeleteAllEmptiesTheTableAndTheMaps) {
    FRUrlMapManager urls;
    urls.Store(DownloadKind::Automatic, Record("1", "a", RecordChange::Dirty));
    urls.Store(DownloadKind::Manual, Record("2", "m", RecordChange::Dirty));
    urls.SetModified();
    // Saving first puts rows in the table, so the emptiness checked below is the work of
    // DeleteAll. It also clears the modified flag, which DeleteAll must set again.
    Save(urls);
    {
        SQLiteConnection connection = Connect();
        urls.DeleteAll(connection);
    }
    EXPECT_TRUE(StoredRows().empty());
    EXPECT_TRUE(urls.Automatic().empty());
    EXPECT_TRUE(urls.Manual().empty());
    EXPECT_TRUE(urls.IsModified());
}

}  // namespace
