/*
 * Sends values through an in-memory database and checks what the column readers return for them.
 * BoundValue inserts one value and leaves a select standing on its row, so a case names just a
 * bind step and the expected result. The tests cover types and texts, times, and the limits of the
 * narrow reads.
 */
#include "history/sqlite/sqlite_columns.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "history/sqlite/sqlite_connection.h"
#include "history/sqlite/sqlite_parameters.h"

namespace {

// One row of one column, holding whatever the bind step put there.
class BoundValue {
public:
    // Column v has no declared type, so SQLite stores the value as bound and the type read back is
    // the type that went in. The checks are EXPECT because the ASSERT macros return from the
    // function, which a constructor does not allow.
    explicit BoundValue(const std::function<void(SQLiteStatement&)>& bind) {
        SQLiteStatement insert = PrepareSQLite(connection_.Get(), "insert into T values (?)");
        bind(insert);
        EXPECT_EQ(insert.Step(), SQLiteStatement::Done);
        // Kept as a member because the texts and blobs the tests read point into this statement.
        read_ = PrepareSQLite(connection_.Get(), "select v from T");
        EXPECT_EQ(read_.Step(), SQLiteStatement::Row);
    }
    const SQLiteStatement& Row() const { return read_; }

private:
    static SQLiteConnection Open() {
        SQLiteConnection connection = OpenSQLiteReadWrite(":memory:");
        ExecuteSQLite(connection.Get(), "create table T (v)");
        return connection;
    }
    // Declared before read_, so it is opened first and destroyed last; closing it while the select
    // was still unfinalized would fail.
    SQLiteConnection connection_ = Open();
    SQLiteStatement read_;
};

TEST(SQLiteColumnsTest, BoundValuesReadBackWithTheirTypes) {
    // The NUL in the middle shows that lengths come from the byte count: a read that stopped at
    // the NUL would give "a" instead of three bytes.
    static const char bytes[] = {'a', '\0', 'b'};
    struct Case {
        const char* name;
        std::function<void(SQLiteStatement&)> bind;
        int type;
        std::optional<std::string> text;  // as ReadNullableTextColumn sees it
    };
    // Empty, missing and reversed inputs must come back as present values of length zero; the null
    // case alone reads as absent. Integers read as text give their decimal digits.
    const Case cases[] = {
        {"text", [](SQLiteStatement& s) { BindSQLiteText(s, 1, "caf\xc3\xa9"); }, SQLITE_TEXT,
         "caf\xc3\xa9"},
        {"text with NUL",
         [](SQLiteStatement& s) {
             BindSQLiteText(s, 1, {bytes, 3});
         },
         SQLITE_TEXT, std::string(bytes, 3)},
        {"text without storage", [](SQLiteStatement& s) { BindSQLiteText(s, 1, {}); }, SQLITE_TEXT,
         ""},
        {"null", [](SQLiteStatement& s) { BindSQLiteNull(s, 1); }, SQLITE_NULL, std::nullopt},
        {"int", [](SQLiteStatement& s) { BindSQLiteInt(s, 1, -7); }, SQLITE_INTEGER, "-7"},
        {"int64", [](SQLiteStatement& s) { BindSQLiteInt64(s, 1, 4294967296); }, SQLITE_INTEGER,
         "4294967296"},
        {"blob", [](SQLiteStatement& s) { BindSQLiteBlob(s, 1, bytes, bytes + 3); }, SQLITE_BLOB,
         std::string(bytes, 3)},
        {"empty blob", [](SQLiteStatement& s) { BindSQLiteBlob(s, 1, bytes, bytes); }, SQLITE_BLOB,
         ""},
        {"empty blob without storage",
         [](SQLiteStatement& s) { BindSQLiteBlob(s, 1, nullptr, nullptr); }, SQLITE_BLOB, ""},
        {"reversed blob range", [](SQLiteStatement& s) { BindSQLiteBlob(s, 1, bytes + 2, bytes); },
         SQLITE_BLOB, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundValue value(c.bind);
        // Checked ahead of the text reads, which may convert the column's value.
        EXPECT_EQ(ColumnSQLiteType(value.Row(), 0), c.type);
        EXPECT_EQ(ReadNullableTextColumn(value.Row(), 0), c.text);
        EXPECT_EQ(ColumnNullOrText(value.Row(), 0), c.text);
        EXPECT_EQ(ColumnSQLiteText(value.Row(), 0) == nullptr, c.type == SQLITE_NULL);
        if (c.type == SQLITE_BLOB) {
            ConstByteRange blob = ColumnSQLiteBlob(value.Row(), 0);
            // The dereference holds because each blob case has an expected text, even the empty
            // ones.
            EXPECT_EQ(std::string(blob.current, blob.Size()), *c.text);
        }
    }
}

TEST(SQLiteColumnsTest, NullableTimeIsWholeSecondsInMicroseconds) {
    struct Case {
        const char* name;
        std::function<void(SQLiteStatement&)> bind;
        std::optional<TimeInterval> expected;
    };
    // Zero must come back as a present 0, not as absent, and -5 seconds as -5'000'000
    // microseconds.
    const Case cases[] = {
        {"null", [](SQLiteStatement& s) { BindSQLiteNull(s, 1); }, std::nullopt},
        {"zero", [](SQLiteStatement& s) { BindSQLiteInt64(s, 1, 0); }, 0},
        {"seconds", [](SQLiteStatement& s) { BindSQLiteInt64(s, 1, 1'700'000'000); },
         std::int64_t{1'700'000'000'000'000}},
        {"before 1970", [](SQLiteStatement& s) { BindSQLiteInt64(s, 1, -5); }, -5'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundValue value(c.bind);
        EXPECT_EQ(ReadNullableTimeColumn(value.Row(), 0), c.expected);
        EXPECT_EQ(ColumnNullOrInterval(value.Row(), 0), c.expected);
    }
}

TEST(SQLiteColumnsTest, NarrowReadsCheckTheirRange) {
    using Read = std::function<std::int64_t(const SQLiteStatement&)>;
    // The readers are wrapped to return 64 bits, so one table can hold unsigned, signed, boolean
    // and time cases.
    const Read asUInt32 = [](const SQLiteStatement& s) { return ColumnSQLiteUInt32(s, 0); };
    const Read asInt32 = [](const SQLiteStatement& s) { return ColumnSQLiteInt32(s, 0); };
    const Read asBool = [](const SQLiteStatement& s) { return ColumnSQLiteBool(s, 0) ? 1 : 0; };
    // Dereferenced without a test, since the cases store integers: the read gives a value or
    // raises, but is not absent.
    const Read asTime = [](const SQLiteStatement& s) { return *ReadNullableTimeColumn(s, 0); };
    struct Case {
        const char* name;
        std::int64_t stored;
        Read read;
        std::optional<std::int64_t> expected;  // absent: out of range
    };
    // The values sit on and just beyond each limit. The time case stores 9223372036854775 seconds,
    // which fits the column but overflows once multiplied by 1'000'000.
    const Case cases[] = {
        {"unsigned top", 4294967295, asUInt32, 4294967295},
        {"unsigned zero", 0, asUInt32, 0},
        {"unsigned above", 4294967296, asUInt32, std::nullopt},
        {"unsigned negative", -1, asUInt32, std::nullopt},
        {"signed minus one", -1, asInt32, -1},
        {"signed top", 2147483647, asInt32, 2147483647},
        {"signed bottom", -2147483648, asInt32, -2147483648},
        {"signed above", 2147483648, asInt32, std::nullopt},
        {"signed below", -2147483649, asInt32, std::nullopt},
        {"bool zero", 0, asBool, 0},
        {"bool two", 2, asBool, 1},
        {"bool negative", -1, asBool, 1},
        {"bool above", 4294967296, asBool, std::nullopt},
        {"time seconds overflow", std::numeric_limits<std::int64_t>::max() / 1000, asTime,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bound as 64 bits, so storing takes each value whole and the range error can come from
        // the read alone.
        BoundValue value([&](SQLiteStatement& s) { BindSQLiteInt64(s, 1, c.stored); });
        if (c.expected) {
            EXPECT_EQ(c.read(value.Row()), *c.expected);
            continue;
        }
        try {
            (void)c.read(value.Row());
            // Records the failure without throwing, so the handler below cannot hide it.
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "SQLite integer value out of range");
        }
    }
}

}  // namespace
