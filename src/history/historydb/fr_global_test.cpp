/*
 * Runs FRGlobal against real database files and checks what it leaves on disk, prints and logs. A
 * typical case removes the file, builds a new one with the sqlite3 command, runs Initialize and
 * then compares the file's bytes or queries its tables. Between them the tests cover a new file,
 * an upgrade, refused and missing versions, a failed upgrade and a file that is no database.
 */
#include "history/historydb/fr_global.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/historydb/bad_db_ver.h"
#include "history/sqlite/sqlite_error.h"
#include "testing/captured_stream.h"
#include "testing/child_process.h"
#include "testing/file_bytes.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

// The version-3 layout of SITES: the current one without OtherSite.
constexpr const char* version3Sites =
    "create table SITES ( \tURL\t\t\tTEXT NOT NULL PRIMARY KEY, \tSITEID\t\tINTEGER NOT NULL, "
    "\tSiteName\tTEXT, \tVersion\t\tINTEGER, \tGatherDate\tTEXT,  WebUISite   INTEGER );"
    "create unique index ix_siteid on SITES ( SITEID );"
    "insert into SITES values ('http://a.example/s', 1, 'A', 12, '2024-01-02', 0);"
    "insert into SITES values ('http://b.example/s', 2, 'B', NULL, NULL, 1);";

// Has the same columns as the table InitializeDB creates but no version row, so each case can add
// its own.
constexpr const char* configTable = "create table CONFIG ( \tkey\t\tTEXT, \tvalue\tTEXT );";

// Ferrio.db in a scratch folder, prepared and inspected with the sqlite3 command; the
// record reports to a logger on captured streams.
class FRGlobalTest : public ::testing::Test {
protected:
    // Works through a separate process, which sees only committed changes. The command also
    // creates the file when it is missing, which the cases rely on after removing it.
    std::string Sqlite3(const std::string& statements) {
        return testing_support::RunProgramChecked({"sqlite3", path_, statements});
    }
    std::string Config() { return Sqlite3("select key||'|'||value from CONFIG"); }
    std::string Out() { return out_.Text(); }
    std::string Err() { return err_.Text(); }
    // The record lives only inside this call, so its connection is gone before a test reads,
    // compares or removes the file.
    void Initialize(UpgradeMessages messages = UpgradeMessages::On) {
        FRGlobal global(logger_);
        global.InitializeDB(path_, messages);
    }

    // Members are built in this order: path_ needs scratch_, and logger_ needs both streams.
    testing_support::ScratchDirectory scratch_;
    const std::string path_ = scratch_.Join("Ferrio.db");
    testing_support::LogCapture capture_{"debug", "critical"};
    testing_support::CapturedStream out_;
    testing_support::CapturedStream err_;
    ToolLogger logger_{out_.Get(), err_.Get()};
};

TEST_F(FRGlobalTest, MissingFileIsCreatedAtTheCurrentVersion) {
    Initialize();
    EXPECT_EQ(Config(), "DBVer|4\n");
    // SQLite keeps the text of the create statement but rewrites its opening to CREATE TABLE and
    // drops "if not exists"; the tabs and blanks in the column list stay as written.
    EXPECT_EQ(Sqlite3(".schema CONFIG"), "CREATE TABLE CONFIG ( \tkey\t\tTEXT, \tvalue\tTEXT );\n");
    EXPECT_THAT(capture_.Lines(), Contains("debug: No CONFIG table exists. Initializing..."));
    EXPECT_THAT(capture_.Lines(), Contains("debug: inserting config"));
    EXPECT_EQ(Out(), "");

    // Equal bytes after a second run show that accepting a current file writes nothing to it.
    const std::string bytes = testing_support::ReadBytes(path_);
    Initialize();
    EXPECT_THAT(capture_.Lines(), Contains("debug: CONFIG table exists"));
    EXPECT_THAT(capture_.Lines(), Contains("debug: DB Ver=4"));
    EXPECT_EQ(testing_support::ReadBytes(path_), bytes);
    EXPECT_EQ(Out(), "");
}

TEST_F(FRGlobalTest, Version3FileIsUpgradedOnce) {
    struct Case {
        const char* name;
        const char* config;
        UpgradeMessages messages;
        bool stepMessages;
    };
    // With two version-3 rows, an upgrade per row would add the OtherSite column twice and fail
    // with a duplicate column name, so this case shows that it runs once.
    const Case cases[] = {
        {"one row, messages on", "insert into CONFIG values ('DBVer', '3');", UpgradeMessages::On,
         true},
        {"messages off", "insert into CONFIG values ('DBVer', '3');", UpgradeMessages::Off, false},
        {"two rows of version 3",
         "insert into CONFIG values ('DBVer', '3'); insert into CONFIG values ('DBVer', '3');",
         UpgradeMessages::On, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path_.c_str());
        Sqlite3(std::string(version3Sites) + configTable + c.config);
        // The streams and the log keep growing over the cases, so the sizes taken here cut out
        // what this case adds.
        const std::size_t outBefore = Out().size();
        const std::size_t linesBefore = capture_.Lines().size();

        Initialize(c.messages);
        // The begin and completed lines are printed with messages on or off; the switch governs
        // only the step messages checked below.
        EXPECT_EQ(Out().substr(outBefore), "Begin DB Upgrade.\nDB Upgrade completed.\n");
        const std::vector<std::string> all = capture_.Lines();
        const std::vector<std::string> lines(all.begin() + linesBefore, all.end());
        EXPECT_THAT(lines, Contains("debug: Upgrade DB from version 3 to 4"));
        EXPECT_THAT(lines, Contains("debug: updating config"));
        // Two blanks follow the colon because the message itself begins with one.
        const auto step = Contains("debug:  Site information upgrade complete.");
        if (c.stepMessages) {
            EXPECT_THAT(lines, step);
            EXPECT_THAT(lines, Contains("debug: Upgrade Site information"));
        } else {
            EXPECT_THAT(lines, Not(step));
        }
        // Joining a NULL with || gives NULL, so "1:0" also proves that the new column holds 0 for
        // old rows and not NULL.
        EXPECT_EQ(Sqlite3("select SITEID||':'||OtherSite from SITES order by SITEID"),
                  "1:0\n2:0\n");
        // With distinct, two rows collapse into one line only if both were updated; a row left at
        // version 3 would add a second line.
        EXPECT_EQ(Sqlite3("select distinct key||'|'||value from CONFIG"), "DBVer|4\n");

        const std::string bytes = testing_support::ReadBytes(path_);
        const std::size_t outAfter = Out().size();
        // The file is now at version 4, so this run must take the plain accepting path, with no
        // output and no change.
        Initialize(c.messages);
        EXPECT_EQ(Out().size(), outAfter);
        EXPECT_EQ(testing_support::ReadBytes(path_), bytes);
    }
}

TEST_F(FRGlobalTest, UnusableVersionIsRefusedAndTheFileLeftAlone) {
    const std::string crlf = "\r\n";
    struct Case {
        const char* name;
        const char* rows;
        const char* refused;  // the value the message names
    };
    // "4 " and "04" would equal 4 as numbers but differ as bytes, which is what counts. In "second
    // row" the valid first row does not save the file, and the message names the 5.
    const Case cases[] = {
        {"newer", "('DBVer', '5')", "5"},
        {"trailing blank", "('DBVer', '4 ')", "4 "},
        {"leading zero", "('DBVer', '04')", "04"},
        {"null value", "('DBVer', NULL)", ""},
        {"second row", "('DBVer', '4'), ('DBVer', '5')", "5"},
        // Refused before the first row's upgrade could change anything.
        {"upgradable then unknown", "('DBVer', '3'), ('DBVer', '7')", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path_.c_str());
        // SITES has the version-3 layout, so an upgrade started too early would succeed and show
        // up in the bytes compared below.
        Sqlite3(std::string(version3Sites) + configTable + "insert into CONFIG values " + c.rows +
                ";");
        const std::string bytes = testing_support::ReadBytes(path_);
        const std::size_t outBefore = Out().size();
        try {
            Initialize();
            // Marks the test as failed when nothing was thrown, yet lets the remaining cases run.
            ADD_FAILURE() << "no exception";
        } catch (const BadDBVer& error) {
            EXPECT_EQ(error.GetMessageText(),
                      "Ferrio tool expects history database of version '4' but the database "
                      "version is '" +
                          std::string(c.refused) + "'. Ferrio Tool will now exit." + crlf +
                          "Please delete .db files and try again from creating site list.");
        }
        EXPECT_THAT(capture_.Lines(), Contains("critical: DB Version " + std::string(c.refused) +
                                               " different from expected 4"));
        EXPECT_EQ(testing_support::ReadBytes(path_), bytes);
        // An upgrade that had begun would have printed its begin line, even if it was rolled back
        // later.
        EXPECT_EQ(Out().size(), outBefore);
    }
}

// Duplicate rows at the current version are accepted as they are: they are neither merged nor
// rewritten.
TEST_F(FRGlobalTest, VersionAcceptedOnEveryRow) {
    Sqlite3(std::string(configTable) +
            "insert into CONFIG values ('DBVer', '4'); insert into CONFIG values ('DBVer', '4');");
    const std::string bytes = testing_support::ReadBytes(path_);
    Initialize();
    EXPECT_EQ(testing_support::ReadBytes(path_), bytes);
    EXPECT_EQ(Out(), "");
}

TEST_F(FRGlobalTest, MissingVersionRowIsReportedAndRefused) {
    struct Case {
        const char* name;
        const char* rows;
    };
    // SQLite compares text with = byte by byte by default, so the key dbver is not found and
    // counts as missing, although its value is current.
    const Case cases[] = {
        {"empty table", ""},
        {"other keys only", "insert into CONFIG values ('dbver', '4');"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path_.c_str());
        Sqlite3(std::string(configTable) + c.rows);
        const std::string bytes = testing_support::ReadBytes(path_);
        const std::size_t errBefore = Err().size();
        try {
            Initialize();
            ADD_FAILURE() << "no exception";
        } catch (const BadDBVer& error) {
            EXPECT_EQ(error.GetMessageText(), "The DB has no version information.");
        }
        // The break written as {_crlf} in the template arrives on the error stream as a plain line
        // feed, while the exception text for a refused version has CR LF.
        EXPECT_EQ(Err().substr(errBefore),
                  "ERROR: No DB Version information, cannot continue.\nPlease delete .db files "
                  "and try again.\n");
        EXPECT_THAT(capture_.Lines(), Contains("critical: No DB Version in Ferrio.db"));
        EXPECT_EQ(testing_support::ReadBytes(path_), bytes);
    }
}

TEST_F(FRGlobalTest, FailedUpgradeLeavesTheFileAtVersion3) {
    struct Case {
        const char* name;
        std::string setup;  // before CONFIG
        const char* after;  // after CONFIG and its version-3 row
        const char* message;
        const char* sitesColumns;  // after the failure
    };
    // The first two cases fail in the site table step, before the version row is touched. In the
    // third, that step succeeds and the trigger then stops the update of CONFIG, so only a shared
    // rollback can remove the new column again.
    const Case cases[] = {
        {"column already there",
         "create table SITES (URL TEXT, SITEID INTEGER, OtherSite INTEGER);", "",
         "duplicate column name: OtherSite (SQLite error 0-1)", "URL,SITEID,OtherSite"},
        {"no site table", "", "", "no such table: SITES (SQLite error 0-1)", ""},
        // The version write fails after the column was added: both are undone together.
        {"version write fails", version3Sites,
         "create trigger refuse before update on CONFIG begin select raise(abort, 'refused'); "
         "end;",
         "refused (SQLite error 7-19)", "URL,SITEID,SiteName,Version,GatherDate,WebUISite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path_.c_str());
        Sqlite3(c.setup + configTable + "insert into CONFIG values ('DBVer', '3');" + c.after);
        const std::size_t outBefore = Out().size();
        try {
            Initialize();
            ADD_FAILURE() << "no exception";
        } catch (const SQLite::Error& error) {
            EXPECT_EQ(error.GetMessageText(), c.message);
        }
        // The completed line is missing because the exception leaves UpgradeDB before the commit.
        EXPECT_EQ(Out().substr(outBefore), "Begin DB Upgrade.\n");
        EXPECT_EQ(Config(), "DBVer|3\n");
        // For a missing table, group_concat has no rows to join and yields NULL, which the command
        // prints as an empty line; hence the empty column list in "no site table".
        EXPECT_EQ(Sqlite3("select group_concat(name) from pragma_table_info('SITES')"),
                  std::string(c.sitesColumns) + "\n");
    }
}

TEST_F(FRGlobalTest, FileThatIsNotADatabaseRaises) {
    // The content must not be empty, because SQLite takes a file of zero bytes for a new database.
    testing_support::WriteBytes(path_, std::string(4096, 'x'));
    try {
        Initialize();
        // SQLite reads the file header at first use and not on opening, so the error is expected
        // from a statement, as SQLite::Error and not as BadDBVer.
        ADD_FAILURE() << "no exception";
    } catch (const SQLite::Error& error) {
        EXPECT_EQ(error.GetMessageText(), "file is not a database (SQLite error 0-26)");
    }
    EXPECT_EQ(testing_support::ReadBytes(path_), std::string(4096, 'x'));
}

}  // namespace
