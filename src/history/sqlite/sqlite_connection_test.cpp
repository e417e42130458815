/*
 * Checks how SQLite failures surface as SQLite::Error and how connections are opened, replaced and
 * closed. Most tests provoke a real failure, such as a locked file, a read-only write or a
 * duplicate key, and compare the message or code. The rest feed chosen codes and intervals
 * straight into the helpers. File tests use a scratch directory, the others ":memory:".
 */
#include "history/sqlite/sqlite_connection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <string>

#include "history/sqlite/sqlite_error.h"
#include "history/sqlite/sqlite_statement.h"
#include "testing/scratch_directory.h"

namespace {

constexpr TimeInterval unbounded = std::numeric_limits<TimeInterval>::max();

// The size test comes first because the subtraction would wrap for a text shorter than the tail,
// and substr would then throw.
bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

TEST(SQLiteErrorTest, MessageNamesExtendedThenPrimaryCode) {
    struct Case {
        std::int32_t code;
        const char* expected;
    };
    // 261 is 1 * 256 + 5 and so reads 1-5; 2067 is 8 * 256 + 19 and reads 8-19.
    const Case cases[] = {
        {5, "database is locked (SQLite error 0-5)"},
        {261, "database is locked (SQLite error 1-5)"},
        {2067, "database is locked (SQLite error 8-19)"},
        {101, "database is locked (SQLite error 0-101)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SQLite::Error error(c.code, "database is locked");
        EXPECT_EQ(error.GetMessageText(), c.expected);
        EXPECT_STREQ(error.what(), c.expected);
        EXPECT_EQ(error.GetCode(), c.code);
    }
}

TEST(SQLiteConnectionTest, OnlyResultZeroPassesTheCheck) {
    SQLiteConnection connection = OpenSQLiteReadWrite(":memory:");
    struct Case {
        int result;
        const char* tail;  // empty: the check passes
    };
    // No call has failed on this connection, so its error text does not belong to these codes and
    // only the tail is compared. Even the step results 100 and 101 must raise.
    const Case cases[] = {{0, ""},
                          {100, " (SQLite error 0-100)"},
                          {101, " (SQLite error 0-101)"},
                          {5, " (SQLite error 0-5)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        if (*c.tail == '\0') {
            EXPECT_EQ(CheckSQLiteResult(c.result, connection.Get()), connection.Get());
            continue;
        }
        try {
            CheckSQLiteResult(c.result, connection.Get());
            ADD_FAILURE() << "no exception";
        } catch (const SQLite::Error& error) {
            EXPECT_TRUE(EndsWith(error.GetMessageText(), c.tail)) << error.GetMessageText();
            EXPECT_EQ(error.GetCode(), c.result);
        }
    }
}

TEST(SQLiteConnectionTest, BusyTimeoutConvertsMicrosecondsToMilliseconds) {
    struct Case {
        TimeInterval timeout;
        std::int32_t milliseconds;
    };
    // Division drops the fraction, so 999 microseconds become 0. 2147483648 ms is one past the top
    // and would turn negative if it were merely cast.
    const Case cases[] = {
        {1'500'000, 1500},
        {999, 0},
        {0, 0},
        {-1'500'000, -1500},
        {unbounded, 2147483647},
        // Large finite waits stay long waits instead of wrapping into "no wait".
        {std::int64_t{4294967296} * 1000, 2147483647},
        {std::int64_t{2147483648} * 1000, 2147483647},
        {std::numeric_limits<TimeInterval>::min(), std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout);
        EXPECT_EQ(BusyTimeoutMilliseconds(c.timeout), c.milliseconds);
    }
}

TEST(SQLiteConnectionTest, LockedFileRaisesBusyOnceTheTimeoutRunsOut) {
    testing_support::ScratchDirectory scratch;
    const FileLocation location(scratch.Join("locked.db"));
    SQLiteConnection holder;
    OpenSQLiteDatabase(holder, location, unbounded, SQLiteOpenMode::ReadWrite);
    ExecuteSQLite(holder.Get(), "create table T (a INTEGER)");
    SQLiteConnection other;
    // A time-out of 0 makes the step fail at once. One thread drives both connections, so a
    // waiting step would keep the holder from ever releasing its lock.
    OpenSQLiteDatabase(other, location, 0, SQLiteOpenMode::ReadWrite);
    // Prepared before the lock is taken, because preparing reads the schema and could meet the
    // lock itself; the error has to come from Step.
    SQLiteStatement statement = PrepareSQLite(other.Get(), "select count(*) from T");

    ExecuteSQLite(holder.Get(), "begin exclusive transaction");
    try {
        (void)statement.Step();
        ADD_FAILURE() << "no exception";
    } catch (const SQLite::Error& error) {
        EXPECT_TRUE(EndsWith(error.GetMessageText(), " (SQLite error 0-5)"))
            << error.GetMessageText();
    }
    // The failing code stays readable on the statement after the exception.
    EXPECT_EQ(statement.LastStepResult(), SQLITE_BUSY);
}

TEST(SQLiteConnectionTest, ReadOnlyOpenRefusesWritesAndMissingFiles) {
    testing_support::ScratchDirectory scratch;
    const std::string path = scratch.Join("data.db");
    {
        // The inner scope closes the writer, so the file and its table exist before the read-only
        // open, which would not create them.
        SQLiteConnection writer = OpenSQLiteReadWrite(path.c_str());
        ExecuteSQLite(writer.Get(), "create table T (a INTEGER)");
    }
    SQLiteConnection reader;
    OpenSQLiteDatabase(reader, FileLocation(path), 0, SQLiteOpenMode::ReadOnly);
    try {
        ExecuteSQLite(reader.Get(), "insert into T values (1)");
        ADD_FAILURE() << "no exception";
    } catch (const SQLite::Error& error) {
        // Masked to the primary code, since an extended code may carry a further reason in its
        // upper bits.
        EXPECT_EQ(error.GetCode() & 0xff, SQLITE_READONLY);
    }

    // The failed open's handle is closed while the error propagates.
    const std::string missing = scratch.Join("missing.db");
    try {
        (void)OpenSQLiteReadOnly(missing.c_str());
        ADD_FAILURE() << "no exception";
    } catch (const SQLite::Error& error) {
        EXPECT_EQ(error.GetMessageText(), "unable to open database file (SQLite error 0-14)");
    }
}

TEST(SQLiteConnectionTest, ExtendedResultCodesAreSwitchedOn) {
    SQLiteConnection connection = OpenSQLiteReadWrite(":memory:");
    // The second insert below repeats the 1 stored here. Without extended codes its message would
    // end in 0-19 instead of 8-19.
    ExecuteSQLite(connection.Get(), "create table T (a INTEGER UNIQUE); insert into T values (1)");
    try {
        ExecuteSQLite(connection.Get(), "insert into T values (1)");
        ADD_FAILURE() << "no exception";
    } catch (const SQLite::Error& error) {
        EXPECT_EQ(error.GetMessageText(), "UNIQUE constraint failed: T.a (SQLite error 8-19)");
    }
}

TEST(SQLiteConnectionTest, NullHandlesAreIgnored) {
    EXPECT_NO_THROW(CloseSQLiteConnection(nullptr));
    EXPECT_EQ(FinalizeSQLiteStatement(nullptr), 0);
    SQLiteConnection empty;
    // The old and new handles are both null, so Assign skips the close.
    empty.Assign(nullptr);
    EXPECT_EQ(empty.Get(), nullptr);
}

TEST(SQLiteConnectionTest, ReplacingAConnectionThatCannotCloseRaises) {
    SQLiteConnection holder = OpenSQLiteReadWrite(":memory:");
    sqlite3* first = holder.Get();
    // An unfinalized statement makes SQLite refuse to close the first connection.
    SQLiteStatement pending = PrepareSQLite(first, "select 1");

    SQLiteConnection replacement = OpenSQLiteReadWrite(":memory:");
    // Saved before the move, which empties replacement.
    sqlite3* second = replacement.Get();
    EXPECT_THROW(holder = std::move(replacement), SQLite::Error);
    EXPECT_EQ(holder.Get(), second);

    // Replacing the statement finalizes it, which lets the first connection close. The test closes
    // that handle by hand because holder gave it up when the assignment raised.
    pending = SQLiteStatement();
    CloseSQLiteConnection(first);
}

}  // namespace
