/*
 * Runs Resync against a real SQLite file in a scratch folder and a test download cache, then
 * compares the stored rows, the console text and the log lines. A test inserts URLS rows with
 * plain SQL, puts files into the cache where it needs them, runs the resync and reads the table
 * back over a new connection. Besides the normal run, the tests cover unusable digests, a history
 * without automatic files, a database locked by another connection and a save that fails part of
 * the way through.
 */
#include "history/resync/url_map_resync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "history/filechecks/file_checks_test_support.h"
#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_error.h"
#include "history/sqlite/sqlite_statement.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"

namespace {

using namespace filechecks_testing;

// One URLS row as text, NULL as "NULL": URL|Size|downloadTime|downloaded|manualDownload.
using Rows = std::vector<std::string>;

// Adds a history database to the base fixture, from which the URL map, the cache, the console and
// the log used here come. The helpers open a connection of their own for each call, so none of
// them keeps the file open while Resync works on it.
class ResyncTest : public FileChecksTest {
protected:
    void SetUp() override {
        SQLiteConnection connection = Connect();
        CreateUrlsTable(connection);
    }

    SQLiteConnection Connect() const { return OpenSQLiteReadWrite(path_.c_str()); }

    void Execute(const std::string& text) {
        SQLiteConnection connection = Connect();
        ExecuteSQLite(connection.Get(), text.c_str());
    }

    // The values are pasted into the statement without escaping, so they must not contain a single
    // quote. The time stands outside quotes, which makes "NULL" a real SQL null and "1500" a
    // number. The table has the hash before the algorithm, the reverse of the parameter order.
    void InsertRow(std::string_view url, std::string_view size, std::string_view algorithm,
                   std::string_view hash, std::string_view time, int downloaded, int manual) {
        Execute("insert into URLS values ('" + std::string(url) + "', '" + std::string(size) +
                "', '" + std::string(hash) + "', '" + std::string(algorithm) + "', " +
                std::string(time) + ", " + std::to_string(downloaded) + ", " +
                std::to_string(manual) + ")");
    }

    // Three automatic files (a cached, b marked downloaded but gone, c never fetched) and a
    // manual file that the cache holds.
    void InsertHistory() {
        // The manual row carries the same digest as file a. A run that also counted manual files
        // would report 2 files instead of 1.
        InsertRow("http://h/a", "1", "sha256", kSha256A, "NULL", 0, 0);
        InsertRow("http://h/b", "2", "sha1", kSha1B, "1500", 1, 0);
        InsertRow("http://h/c", "3", "sha256", kSha256B, "1600", 0, 0);
        InsertRow("http://h/M/a", "5", "sha256", kSha256A, "NULL", 0, 1);
        CacheFile("a", kSha1A, kSha256A);
    }

    // Sorting by the manual flag, then size, then hash makes the result independent of the order
    // in which the save rewrote the rows; automatic files come first. The fixed sizes 1, 2, 3 and
    // so on thus decide the places in the expected lists.
    Rows StoredRows() {
        SQLiteConnection connection = Connect();
        SQLiteStatement select =
            PrepareSQLite(connection.Get(),
                          "select URL, Size, downloadTime, downloaded, manualDownload from URLS "
                          "order by manualDownload, Size, Hash");
        Rows rows;
        while (select.Step() == SQLiteStatement::Row) {
            std::string row;
            for (int column = 0; column < 5; ++column) {
                if (column > 0) row += "|";
                // A null becomes the word "NULL", so a download time that was never set can be
                // told from a stored 0.
                row += std::string(ColumnNullOrText(select, column).value_or("NULL"));
            }
            rows.push_back(row);
        }
        return rows;
    }

    void RunResync(Verbosity verbose = Verbosity::Quiet, Verbosity trace = Verbosity::Quiet) {
        Resync(urls_, FileLocation(path_), *cache_, verbose, trace, log_);
    }

    // Must stay above path_, which is initialised from it: members are initialised in the order of
    // their declaration.
    testing_support::ScratchDirectory historyFolder_;
    std::string path_ = historyFolder_.Join("Ferrio.db");
};

TEST_F(ResyncTest, MarksExactlyTheCachedAutomaticFilesDownloadedAndSavesEveryRow) {
    InsertHistory();

    RunResync();

    EXPECT_EQ(console_.Text(),
              "1 files found in cache folder and marked cached.\n"
              "Saving updated cache information...\n"
              "Done.\n");
    // A missing download time comes back as 0; the manual row is left as it was.
    EXPECT_EQ(StoredRows(), (Rows{
                                "http://h/a|1|0|1|0",
                                "http://h/b|2|1500|0|0",
                                "http://h/c|3|1600|0|0",
                                "http://h/M/a|5|NULL|0|1",
                            }));
    // The records remain in the map after the run and are looked up by size and hash. The save has
    // also cleared the modified state that Resync set before it.
    EXPECT_TRUE(urls_.Find("1", kSha256A)->second.Downloaded);
    EXPECT_FALSE(urls_.IsModified());
}

TEST_F(ResyncTest, EmptyCacheRewritesEveryAutomaticRowAsNotDownloaded) {
    // Both rows start as downloaded. A run that just added marks for cached files would leave them
    // at 1, so the expected zeros show that old marks are cleared and written back.
    InsertRow("http://h/a", "1", "sha256", kSha256A, "10", 1, 0);
    InsertRow("http://h/b", "2", "sha1", kSha1B, "20", 1, 0);

    RunResync();

    EXPECT_EQ(console_.Text(),
              "0 files found in cache folder and marked cached.\n"
              "Saving updated cache information...\n"
              "Done.\n");
    EXPECT_EQ(StoredRows(), (Rows{"http://h/a|1|10|0|0", "http://h/b|2|20|0|0"}));
}

// Rows whose algorithm and hash name no digest are never counted, and never stop the run.
TEST_F(ResyncTest, RowsWithoutAUsableDigestStayNotDownloaded) {
    // The cache does hold the file for kSha256A, so the row without an algorithm and the one with
    // a character too many are turned down for their form, not because the file is absent.
    CacheFile("a", kSha1A, kSha256A);
    InsertRow("http://h/empty-alg", "1", "", kSha256A, "NULL", 1, 0);
    InsertRow("http://h/empty-hash", "2", "sha256", "", "NULL", 1, 0);
    InsertRow("http://h/path", "3", "sha256", "../x", "NULL", 1, 0);
    InsertRow("http://h/odd", "4", "sha256", kSha256A + "0", "NULL", 1, 0);
    InsertRow("http://h/unknown", "5", "crc32", "abcd", "NULL", 1, 0);

    RunResync();

    EXPECT_EQ(console_.Text(),
              "0 files found in cache folder and marked cached.\n"
              "Saving updated cache information...\n"
              "Done.\n");
    for (const std::string& row : StoredRows()) {
        SCOPED_TRACE(row);
        EXPECT_NE(row.find("|0|0|0"), std::string::npos);
    }
}

TEST_F(ResyncTest, HistoryWithoutAutomaticFilesRaisesNoUrlForResync) {
    struct Case {
        const char* name;
        bool manualRow;
    };
    const Case cases[] = {{"only manual files", true}, {"no file at all", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one database, so the row of the first must go before the second runs.
        Execute("delete from URLS");
        if (c.manualRow) InsertRow("http://h/M/a", "1", "sha256", kSha256A, "NULL", 1, 1);
        testing_support::LogCapture capture({"critical"});

        try {
            RunResync();
            // Reached when Resync returns normally; without this line a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const NoUrlForResync& error) {
            EXPECT_STREQ(error.what(),
                         "No File information in database. You need to gather sites before "
                         "performing -resync.");
        }

        EXPECT_EQ(capture.Lines(),
                  (std::vector<std::string>{
                      "critical: No File information in database. Cannot perform Resync."}));
        // The manual row is still there after the refusal, and the empty history is still empty.
        EXPECT_EQ(StoredRows().size(), c.manualRow ? 1u : 0u);
    }
    // Checked after the loop, so it covers both cases: the refusal comes before the first console
    // message of a quiet run.
    EXPECT_EQ(console_.Text(), "");
}

TEST_F(ResyncTest, DebugLinesFollowTheVerboseAndTraceArguments) {
    InsertRow("http://h/a", "1", "sha256", kSha256A, "NULL", 0, 0);
    InsertRow("http://h/b", "2", "sha1", kSha1B, "NULL", 0, 0);
    CacheFile("a", kSha1A, kSha256A);
    const std::vector<std::string> before = {
        "debug: Loading File information from DB...",
        "debug: Done.",
        "debug: Clearing cached status.",
        "debug: Clearing done.",
    };
    // File b is not in the cache, so its "Checking" line has no "exists" line after it.
    const std::vector<std::string> traced = {
        "debug: Checking file existence, alg=sha256 hash=" + kSha256A,
        "debug: exists in cache.",
        "debug: Checking file existence, alg=sha1 hash=" + kSha1B,
    };
    struct Case {
        const char* name;
        Verbosity verbose;
        Verbosity trace;
        bool traceLines;
        std::string loadedMessage;
    };
    const Case cases[] = {
        {"quiet", Verbosity::Quiet, Verbosity::Quiet, false, ""},
        {"verbose", Verbosity::Verbose, Verbosity::Quiet, false, "File information loaded.\n"},
        {"verbose and trace", Verbosity::Verbose, Verbosity::Verbose, true,
         "File information loaded.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own map, console and log, so the output of one does not show up in
        // the next. The database is shared, and the count stays at 1 because each run clears the
        // marks before it sets them.
        FRUrlMapManager urls;
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        testing_support::LogCapture capture({"debug"});

        Resync(urls, FileLocation(path_), *cache_, c.verbose, c.trace, log);

        std::vector<std::string> expected = before;
        // The trace lines belong between "Clearing done." and "Cache check complete.", so they are
        // added before the closing line.
        if (c.traceLines) expected.insert(expected.end(), traced.begin(), traced.end());
        expected.push_back("debug: Cache check complete.");
        const std::vector<std::string> lines = capture.Lines();
        // The URL map's own save lines follow.
        ASSERT_GE(lines.size(), expected.size());
        // Compares just the leading lines; the size check above keeps the end iterator inside the
        // vector.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()),
                  expected);
        EXPECT_EQ(console.Text(), c.loadedMessage +
                                      "1 files found in cache folder and marked cached.\n"
                                      "Saving updated cache information...\n"
                                      "Done.\n");
    }
}

// Another process holding the history locked is waited for rather than failed on.
TEST_F(ResyncTest, WaitsForAnotherWriterToFinish) {
    InsertHistory();
    SQLiteConnection other = Connect();
    // The lock is taken before the thread starts, so Resync is sure to meet it if it gets to the
    // database within the 300 ms.
    ExecuteSQLite(other.Get(), "begin exclusive transaction");
    // The thread uses the connection by reference, so it has to be joined before that connection
    // goes out of scope.
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ExecuteSQLite(other.Get(), "end transaction");
    });

    // The macro also catches an exception here. If one escaped, the thread would be destroyed
    // while still joinable, which ends the whole program.
    EXPECT_NO_THROW(RunResync());

    release.join();
    EXPECT_EQ(StoredRows()[0], "http://h/a|1|0|1|0");
}

// A trigger refuses the last row the save writes: the rows written before it in the same
// transaction are rolled back with it.
TEST_F(ResyncTest, FailedSaveCommitsNothing) {
    InsertHistory();
    const Rows before = StoredRows();
    // File c is an automatic row, so the save has to insert it and runs into the trigger. The
    // trigger is created after the rows, as it would refuse the setup itself otherwise.
    Execute(
        "create trigger refuse_c before insert on URLS when NEW.URL = 'http://h/c' "
        "begin select raise(abort, 'refused'); end");

    EXPECT_THROW(RunResync(), SQLite::Error);

    EXPECT_EQ(StoredRows(), before);
    // The text stops before "Done.", which is printed after the commit.
    EXPECT_EQ(console_.Text(),
              "1 files found in cache folder and marked cached.\n"
              "Saving updated cache information...\n");
}

}  // namespace
