/*
 * Runs the table's operations against a real SQLite database held in memory, covering saving, both
 * ways of loading, deletion and the empty list. The fixture creates the table before a test
 * starts, and two tests then drop it to reach states the normal schema rules out. Expected lists
 * are compared in order, so the tests also pin the order in which rows come back.
 */
#include "history/urls/mendule_urls_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_error.h"
#include "history/sqlite/sqlite_statement.h"

namespace {

// GoogleTest builds a new fixture for each test, and with it a new connection and an empty
// database, so no rows carry over between tests.
class MenduleUrlsTableTest : public ::testing::Test {
protected:
    void SetUp() override { CreateMenduleUrlsTable(connection_); }

    // Starts from an empty list, since LoadMenduleUrls appends to what it is given.
    std::vector<TextPair> Load(std::uint32_t siteId, std::uint32_t menduleId, DownloadKind kind) {
        std::vector<TextPair> files;
        LoadMenduleUrls(files, connection_, siteId, menduleId, kind);
        return files;
    }

    // Counts across sites, Mendules and kinds, which shows leftover or duplicate rows that a
    // filtered load would hide.
    std::int64_t CountRows() {
        SQLiteStatement count =
            PrepareSQLite(connection_.Get(), "select count(*) from MENDULEURLS");
        (void)count.Step();
        return ColumnSQLiteInt64(count, 0);
    }

    // An in-memory database lasts as long as its connection, so the whole test must use this one.
    SQLiteConnection connection_ = OpenSQLiteReadWrite(":memory:");
};

// In the order the table's key gives them back.
const std::vector<TextPair> kFiles = {{"", "0"}, {"aa", "10"}, {"bb", ""}};
// Shares no pair with kFiles: the key ignores the kind, so a common pair would replace the
// automatic row.
const std::vector<TextPair> kManual = {{"cc", "30"}};

TEST_F(MenduleUrlsTableTest, EachMenduleAndKindLoadsItsOwnReferences) {
    // 4294967295 is the largest 32-bit unsigned id and shows that ids above the signed range
    // survive the round trip.
    SaveMenduleUrls(kFiles, connection_, 1, 4294967295u, DownloadKind::Automatic);
    SaveMenduleUrls(kManual, connection_, 1, 4294967295u, DownloadKind::Manual);
    SaveMenduleUrls({{"dd", "40"}}, connection_, 2, 4294967295u, DownloadKind::Automatic);
    // A second save of the same references replaces them.
    SaveMenduleUrls(kFiles, connection_, 1, 4294967295u, DownloadKind::Automatic);

    EXPECT_EQ(Load(1, 4294967295u, DownloadKind::Automatic), kFiles);
    EXPECT_EQ(Load(1, 4294967295u, DownloadKind::Manual), kManual);
    EXPECT_EQ(Load(2, 4294967295u, DownloadKind::Automatic), (std::vector<TextPair>{{"dd", "40"}}));
    EXPECT_TRUE(Load(1, 0, DownloadKind::Automatic).empty());
    // Three rows of kFiles, one of kManual and one of site 2 make 5; the repeated save adds none.
    EXPECT_EQ(CountRows(), 5);

    std::vector<TextPair> appended = {{"kept", "1"}};
    LoadMenduleUrls(appended, connection_, 1, 4294967295u, DownloadKind::Manual);
    EXPECT_EQ(appended, (std::vector<TextPair>{{"kept", "1"}, {"cc", "30"}}));
}

TEST_F(MenduleUrlsTableTest, ASitesReferencesLoadAtOnceByMendule) {
    SaveMenduleUrls(kFiles, connection_, 1, 4294967295u, DownloadKind::Automatic);
    SaveMenduleUrls(kManual, connection_, 1, 4294967295u, DownloadKind::Manual);
    // Mendule 7 exists in both sites, so a load that ignored the site would mix in the "dd" pair.
    SaveMenduleUrls(kManual, connection_, 1, 7, DownloadKind::Automatic);
    SaveMenduleUrls({{"dd", "40"}}, connection_, 2, 7, DownloadKind::Automatic);
    // A row of neither kind belongs to no list, as with the per-Mendule reading.
    ExecuteSQLite(connection_.Get(), "insert into MENDULEURLS values (1, 7, 'ee', '5', 2)");

    auto references = LoadSiteMenduleUrls(connection_, 1);
    // Site 1 has rows for Mendules 4294967295 and 7, hence two entries. The size is checked first
    // because operator[] below would add a missing entry.
    ASSERT_EQ(references.size(), 2u);
    EXPECT_EQ(references[4294967295u].Files, kFiles);
    EXPECT_EQ(references[4294967295u].ManualFiles, kManual);
    EXPECT_EQ(references[7].Files, kManual);
    EXPECT_TRUE(references[7].ManualFiles.empty());
    EXPECT_TRUE(LoadSiteMenduleUrls(connection_, 3).empty());
}

TEST_F(MenduleUrlsTableTest, ReadingKeepsRowOrderAndDuplicates) {
    // A table made without its key, as nothing but this program's writer prevents.
    ExecuteSQLite(
        connection_.Get(),
        "drop table MENDULEURLS; create table MENDULEURLS (SiteId, MenduleId, Hash, Size, "
        "ManualDownload); insert into MENDULEURLS values (1, 2, 'b', '2', 0), "
        "(1, 2, 'a', '1', 0), (1, 2, 'b', '2', 0), (1, 2, NULL, NULL, 0)");
    // The repeated "b" row and the insertion order b, a, b both survive, and the NULL columns come
    // back as empty texts.
    EXPECT_EQ(Load(1, 2, DownloadKind::Automatic),
              (std::vector<TextPair>{{"b", "2"}, {"a", "1"}, {"b", "2"}, {"", ""}}));
}

TEST_F(MenduleUrlsTableTest, DeletesOneSiteOrAll) {
    SaveMenduleUrls(kFiles, connection_, 1, 1, DownloadKind::Automatic);
    SaveMenduleUrls(kManual, connection_, 1, 2, DownloadKind::Manual);
    SaveMenduleUrls(kManual, connection_, 2, 1, DownloadKind::Manual);

    DeleteSiteMenduleUrls(connection_, 1);
    EXPECT_TRUE(Load(1, 1, DownloadKind::Automatic).empty());
    EXPECT_TRUE(Load(1, 2, DownloadKind::Manual).empty());
    // Site 2 also uses Mendule id 1, so this row survives only if the deletion goes by site.
    EXPECT_EQ(Load(2, 1, DownloadKind::Manual), kManual);

    DeleteAllMenduleUrls(connection_);
    EXPECT_EQ(CountRows(), 0);
}

TEST_F(MenduleUrlsTableTest, AnEmptyListTouchesNoTable) {
    // Without the table, preparing the insert fails. The empty save must therefore return before
    // preparing, while the save with a pair must throw.
    ExecuteSQLite(connection_.Get(), "drop table MENDULEURLS");
    EXPECT_NO_THROW(SaveMenduleUrls({}, connection_, 1, 1, DownloadKind::Automatic));
    EXPECT_THROW(SaveMenduleUrls(kManual, connection_, 1, 1, DownloadKind::Manual), SQLite::Error);
}

}  // namespace
