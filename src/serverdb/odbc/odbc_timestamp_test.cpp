/*
 * Checks the year limits on both sides, the round trip through the ODBC structure, and that offset
 * and fraction leave the clock fields alone.
 */
#include "serverdb/odbc/odbc_timestamp.h"

#include <gtest/gtest.h>

namespace {

TEST(ODBCTimestampTest, OnlyYears1815To9999CanBeBound) {
    struct Case {
        std::uint32_t year;
        bool valid;
    };
    for (const Case row :
         {Case{1814, false}, Case{1815, true}, Case{9999, true}, Case{10000, false}}) {
        SCOPED_TRACE(row.year);
        // Date takes day, month, year: this is 28 February. Whole seconds and a zero offset let
        // the round trip below give back the same instant.
        const DateTime value(Date{28, 2, row.year}, TimeOfDay{23, 59, 58}, ZoneOffset{});
        if (!row.valid) {
            EXPECT_THROW((void)SQLTimestampFromDateTime(value), InvalidSQLTimeStampError);
            continue;
        }
        const SQL_TIMESTAMP_STRUCT timestamp = SQLTimestampFromDateTime(value);
        EXPECT_EQ(timestamp.year, static_cast<SQLSMALLINT>(row.year));
        EXPECT_EQ(timestamp.fraction, 0u);
        const DateTime back = DateTimeFromSQLTimestamp(timestamp);
        EXPECT_EQ(back.ToMicrosecondsSinceEpoch(), value.ToMicrosecondsSinceEpoch());
    }
    EXPECT_THROW((void)SQLTimestampFromDateTime(DateTime(Date{1, 13, 2000}, {}, {})),
                 InvalidSQLTimeStampError);
}

TEST(ODBCTimestampTest, ZoneOffsetIsNotAppliedAndFractionDropped) {
    const DateTime local(Date{6, 5, 2024}, TimeOfDay{7, 8, 9}, ZoneOffset::FromSeconds(3600));
    const SQL_TIMESTAMP_STRUCT timestamp = SQLTimestampFromDateTime(local);
    EXPECT_EQ(timestamp.hour, 7);
    SQL_TIMESTAMP_STRUCT withFraction = timestamp;
    // One nanosecond short of the next second, so rounding instead of dropping would turn second 9
    // into 10.
    withFraction.fraction = 999'999'999;
    const DateTime back = DateTimeFromSQLTimestamp(withFraction);
    EXPECT_EQ(back.time.second, 9);
    EXPECT_EQ(back.zone.seconds, 0);
    EXPECT_EQ(SQLTimestampFromMicroseconds(0).year, 1970);
}

}  // namespace
