/*
 * Exercises the MENDULES functions against a real database file in a scratch folder, checking both
 * the records that come back and what the file itself holds. The fixture's helpers each open their
 * own connection by path, so a test sees what reached the file rather than what a writer still had
 * in memory. A round trip creates the tables, saves inside an explicit transaction, then loads
 * into value lists shared by the whole fixture. Raw SQL plants values beyond what saved records
 * would produce, and reads stored ones before the loader has interpreted them.
 */
#include "history/mendules/mendules_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "history/sqlite/sqlite_columns.h"
#include "history/sqlite/sqlite_error.h"
#include "history/sqlite/sqlite_statement.h"
#include "history/urls/mendule_urls_table.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"

namespace {

using NullableTexts = std::vector<std::optional<std::string>>;

// GoogleTest builds a new fixture for each test, so values_ starts empty every time; within one
// test, the file and values_ carry over from call to call.
class MendulesTableTest : public ::testing::Test {
protected:
    // Tests call this before anything has written the file, so it has to succeed on a path that
    // holds no database yet.
    SQLiteConnection Connect() const { return OpenSQLiteReadWrite(path_.c_str()); }

    // Saves through one connection and loads through another, as the next run would.
    std::vector<MenduleRecord> RoundTrip(const std::vector<MenduleRecord>& mendules,
                                         std::uint32_t siteId = 3) {
        {
            // The block ends the writer's lifetime before Load opens its own connection.
            SQLiteConnection writer = Connect();
            CreateMendulesTable(writer);
            // The rows are committed by the "end transaction" below. If the save throws, that line
            // is not reached and SQLite rolls the rows back when the connection closes.
            ExecuteSQLite(writer.Get(), "begin exclusive transaction");
            SaveSiteMendules(writer, mendules, siteId);
            ExecuteSQLite(writer.Get(), "end transaction");
        }
        return Load(siteId);
    }

    // Returns this call's records alone, but adds their filter values to values_, which earlier
    // loads of the same test may already have filled.
    std::vector<MenduleRecord> Load(std::uint32_t siteId, Verbosity verbosity = Verbosity::Quiet) {
        SQLiteConnection reader = Connect();
        std::vector<MenduleRecord> loaded;
        LoadSiteMendules(reader, siteId, verbosity, loaded, values_);
        return loaded;
    }

    // Column 0 of every row the query gives; NULL as absent.
    NullableTexts Query(const char* text) {
        SQLiteConnection reader = Connect();
        SQLiteStatement select = PrepareSQLite(reader.Get(), text);
        NullableTexts values;
        while (select.Step() == SQLiteStatement::Row) {
            // Copied into an owned string before the next Step, since SQLite's own column memory
            // lasts only until the statement moves on. Integer columns arrive as decimal text,
            // which is why times are compared with strings such as "1700000000".
            const auto value = ColumnNullOrText(select, 0);
            values.push_back(value ? std::optional<std::string>(*value) : std::nullopt);
        }
        return values;
    }

    // Accepts several statements separated by semicolons. With no transaction open on this
    // connection, each takes effect at once.
    void Execute(const char* text) {
        SQLiteConnection connection = Connect();
        ExecuteSQLite(connection.Get(), text);
    }

    // Must stay declared before path_, whose initializer calls Join on it; members are initialized
    // in order of declaration.
    testing_support::ScratchDirectory folder_;
    std::string path_ = folder_.Join("Ferrio.db");
    MenduleFieldValues values_;
};

// Sorts a copy, so lists that differ in order alone compare equal while a lost or doubled pair
// still shows.
std::vector<TextPair> Sorted(std::vector<TextPair> pairs) {
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// Compares field by field so that a failure names the field. A field added to MenduleRecord goes
// unchecked until it gets a line here.
void ExpectSameMendule(const MenduleRecord& loaded, const MenduleRecord& saved) {
    EXPECT_EQ(loaded.MenduleId, saved.MenduleId);
    EXPECT_EQ(loaded.Title, saved.Title);
    EXPECT_EQ(loaded.Category, saved.Category);
    EXPECT_EQ(loaded.Source, saved.Source);
    EXPECT_EQ(loaded.SourceId, saved.SourceId);
    EXPECT_EQ(loaded.Severity, saved.Severity);
    EXPECT_EQ(loaded.CveId, saved.CveId);
    EXPECT_EQ(loaded.Product, saved.Product);
    EXPECT_EQ(loaded.ProductFamily, saved.ProductFamily);
    // A mismatch must leave this function before the absent time is dereferenced below. ASSERT
    // returns from this helper alone; the calling test goes on.
    ASSERT_EQ(loaded.ModifiedTime.has_value(), saved.ModifiedTime.has_value());
    if (saved.ModifiedTime) {
        EXPECT_EQ(loaded.ModifiedTime->ToMicrosecondsSinceEpoch(),
                  saved.ModifiedTime->ToMicrosecondsSinceEpoch());
        // The file keeps the instant but not the zone: a time saved with an offset of 19800
        // seconds comes back as the same instant with offset 0.
        EXPECT_EQ(loaded.ModifiedTime->zone.seconds, 0);
    }
    EXPECT_EQ(loaded.Corrupt, saved.Corrupt);
    EXPECT_EQ(loaded.Superseded, saved.Superseded);
    // The order of a file list has no meaning.
    EXPECT_EQ(Sorted(loaded.Files), Sorted(saved.Files));
    EXPECT_EQ(Sorted(loaded.ManualFiles), Sorted(saved.ManualFiles));
}

// Gives the seven nullable texts one value, so a single record tries NULL or "" in each of those
// columns. Title is set from the ID instead, and times, flags and file lists keep their defaults.
MenduleRecord MenduleWithEveryText(std::uint32_t id, const NullOrText& text) {
    MenduleRecord mendule;
    mendule.MenduleId = id;
    mendule.Title = "Title " + std::to_string(id);
    for (NullOrText* field :
         {&mendule.Category, &mendule.Source, &mendule.SourceId, &mendule.Severity, &mendule.CveId,
          &mendule.Product, &mendule.ProductFamily}) {
        *field = text;
    }
    return mendule;
}

TEST_F(MendulesTableTest, RowsKeepAbsentTextsApartFromEmptyOnes) {
    MenduleRecord absent = MenduleWithEveryText(1, std::nullopt);
    MenduleRecord empty = MenduleWithEveryText(2, "");
    empty.Title = "";
    // The largest 32-bit unsigned ID. Written as a signed 32-bit number it would become -1 and
    // sort first, not last, in the ordered queries below.
    MenduleRecord present = MenduleWithEveryText(4294967295u, "Security Updates");
    // Both kinds of quote would end a literal early if the title were pasted into the SQL text;
    // the escaped bytes are one two-byte UTF-8 character.
    present.Title = "Caf\xC3\xA9 \"quoted\" 'x'";
    present.ModifiedTime = DateTime(1'700'000'000'000'000, ZoneOffset{});
    present.Corrupt = true;
    present.Superseded = true;
    present.Files = {{"cc", "3"}, {"aa", "1"}, {"bb", "2"}};
    // A pair of two empty texts is still a reference and has to come back as one.
    present.ManualFiles = {{"mm", "9"}, {"", ""}};
    MenduleRecord mixed = MenduleWithEveryText(0, "x");
    mixed.Category = std::nullopt;
    mixed.Severity = "";
    mixed.Superseded = true;
    // The same pair as one of the files of "present", so references must be kept per Mendule and
    // not merged by content.
    mixed.Files = {{"aa", "1"}};
    const std::vector<MenduleRecord> saved = {absent, empty, present, mixed};

    const std::vector<MenduleRecord> loaded = RoundTrip(saved);
    ASSERT_EQ(loaded.size(), saved.size());
    for (const MenduleRecord& mendule : saved) {
        SCOPED_TRACE(mendule.MenduleId);
        // Saved order is 1, 2, 4294967295, 0, which the load need not keep, so each record is
        // looked up by its ID.
        const auto found =
            std::find_if(loaded.begin(), loaded.end(), [&](const MenduleRecord& candidate) {
                return candidate.MenduleId == mendule.MenduleId;
            });
        ASSERT_NE(found, loaded.end());
        ExpectSameMendule(*found, mendule);
    }
    // In the file itself an absent text is NULL and an empty one is not.
    // Rows in ID order: mixed, absent, empty, present.
    EXPECT_EQ(Query("select Category from MENDULES order by MenduleId"),
              (NullableTexts{std::nullopt, std::nullopt, "", "Security Updates"}));
    EXPECT_EQ(Query("select Severity from MENDULES order by MenduleId"),
              (NullableTexts{"", std::nullopt, "", "Security Updates"}));
    // 1'700'000'000'000'000 microseconds are stored as 1700000000 seconds. An absent time is NULL
    // and not 0, which would read back as the epoch.
    EXPECT_EQ(Query("select ModifiedTime from MENDULES order by MenduleId"),
              (NullableTexts{std::nullopt, std::nullopt, std::nullopt, "1700000000"}));
}

TEST_F(MendulesTableTest, ModificationTimesAreStoredAsInstantsInWholeSeconds) {
    struct Case {
        const char* name;
        DateTime time;
        const char* stored;
    };
    // The first three cases share one instant under offsets 0, 19800 and -28800 seconds, so the
    // stored number must be the same: the offset never shifts it. -86'401'000'000 microseconds
    // gives -86401, a day and one second before 1970.
    const Case cases[] = {
        {"UTC", DateTime(1'600'000'000'000'000, ZoneOffset{}), "1600000000"},
        {"east of UTC", DateTime(1'600'000'000'000'000, ZoneOffset::FromSeconds(19800)),
         "1600000000"},
        {"west of UTC", DateTime(1'600'000'000'000'000, ZoneOffset::FromSeconds(-28800)),
         "1600000000"},
        {"before 1970", DateTime(-86'401'000'000, ZoneOffset::FromSeconds(3600)), "-86401"},
        {"the epoch", DateTime(0, ZoneOffset::FromSeconds(-3600)), "0"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Leaves this case's row as the only one the query can find; RoundTrip creates the table
        // again.
        Execute("drop table if exists MENDULES");
        MenduleRecord mendule = MenduleWithEveryText(7, std::nullopt);
        mendule.ModifiedTime = row.time;
        const std::vector<MenduleRecord> loaded = RoundTrip({mendule});
        EXPECT_EQ(Query("select ModifiedTime from MENDULES"), NullableTexts{row.stored});
        ASSERT_EQ(loaded.size(), 1u);
        ExpectSameMendule(loaded[0], mendule);
    }
}

TEST_F(MendulesTableTest, StoredIntegersAreRangeChecked) {
    struct Case {
        const char* name;
        const char* menduleId;
        const char* corrupt;
        const char* superseded;
        bool outOfRange;
        // Rows come in ID order; those before the bad one stay loaded.
        std::size_t loadedBeforeFailure;
        // Read only in the cases that load. Those with outOfRange set compare loadedBeforeFailure
        // instead and move on.
        std::uint32_t expectedId;
        bool expectedCorrupt;
        bool expectedSuperseded;
    };
    // Each planted row joins a good row with ID 1. 4294967296 sorts after it, so one record is
    // loaded before the failure; -1 sorts before it, so none is. Cut to 32 bits, 4294967296 would
    // pass as ID 0. A flag within range counts as set whenever it is nonzero, so 2, -1 and both
    // signed limits read as true.
    const Case cases[] = {
        {"the largest ID", "4294967295", "0", "0", false, 0, 4294967295u, false, false},
        {"an ID past 32 bits", "4294967296", "0", "0", true, 1, 0, false, false},
        {"a negative ID", "-1", "0", "0", true, 0, 0, false, false},
        {"corrupt 2 is corrupt", "5", "2", "0", false, 0, 5, true, false},
        {"superseded -1 is superseded", "5", "0", "-1", false, 0, 5, false, true},
        {"a flag at the signed 32-bit limit", "5", "-2147483648", "2147483647", false, 0, 5, true,
         true},
        {"a flag past the signed 32-bit range", "5", "2147483648", "0", true, 1, 0, false, false},
        {"a flag below the signed 32-bit range", "5", "0", "-2147483649", true, 1, 0, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Without this, rows planted by earlier cases would stay and upset the expected sizes.
        Execute("drop table if exists MENDULES; drop table if exists MENDULEURLS");
        {
            SQLiteConnection connection = Connect();
            CreateMendulesTable(connection);
        }
        // No column names are given, so the values follow the table's column order: site, ID,
        // title, eight nullable columns, corrupt, superseded. A column added to MENDULES needs a
        // value in both rows here.
        const std::string insert =
            std::string(
                "insert into MENDULES values (3, 1, 'first', NULL, NULL, NULL, NULL, "
                "NULL, NULL, NULL, NULL, 0, 0), (3, ") +
            row.menduleId + ", 't', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, " +
            row.corrupt + ", " + row.superseded + ")";
        Execute(insert.c_str());

        SQLiteConnection reader = Connect();
        // Declared outside the try block so that the records appended before the exception can
        // still be counted.
        std::vector<MenduleRecord> loaded;
        if (row.outOfRange) {
            // EXPECT_THROW would check the type but not the message. An exception of another type
            // passes this catch and fails the test.
            try {
                LoadSiteMendules(reader, 3, Verbosity::Quiet, loaded, values_);
                ADD_FAILURE() << "no exception";
            } catch (const std::out_of_range& error) {
                EXPECT_STREQ(error.what(), "SQLite integer value out of range");
            }
            EXPECT_EQ(loaded.size(), row.loadedBeforeFailure);
            continue;
        }
        LoadSiteMendules(reader, 3, Verbosity::Quiet, loaded, values_);
        ASSERT_EQ(loaded.size(), 2u);
        // Index 0 is the good row; the planted IDs that load, 5 and 4294967295, sort after 1.
        EXPECT_EQ(loaded[1].MenduleId, row.expectedId);
        EXPECT_EQ(loaded[1].Corrupt, row.expectedCorrupt);
        EXPECT_EQ(loaded[1].Superseded, row.expectedSuperseded);
    }
}

TEST_F(MendulesTableTest, AMissingTableIsReportedOncePerSiteAndLoadsNothing) {
    // Nothing in this test creates the table. The capture has to exist before the loads, whose
    // lines it collects; the second site ID would print as -1 if it were treated as signed.
    testing_support::LogCapture log({"critical"});
    EXPECT_TRUE(Load(7).empty());
    EXPECT_TRUE(Load(4294967295u).empty());
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "critical: Mendule table does not exist. Nothing to load. 7",
                  "critical: ERROR: Mendule table does not exist. Nothing to load.",
                  "critical: Mendule table does not exist. Nothing to load. 4294967295",
                  "critical: ERROR: Mendule table does not exist. Nothing to load.",
              }));
    EXPECT_TRUE(values_.Categories().empty());
}

TEST_F(MendulesTableTest, LoadingCollectsTheSitesFilterValues) {
    MenduleRecord first = MenduleWithEveryText(1, std::nullopt);
    first.Category = "Security Updates";
    // Products are split at the semicolon and CVE IDs at the comma, but the family text is not
    // split at its comma: it loses only its outer blanks and stays one entry.
    first.Product = "Office 2016; Windows 10";
    first.ProductFamily = " Office, Windows ";
    first.CveId = "CVE-1, CVE-2";
    MenduleRecord second = MenduleWithEveryText(2, std::nullopt);
    second.Category = "Updates";
    // An empty text adds no entry, just as the absent one in the first record adds none.
    second.Source = "";
    second.Severity = "Critical";
    second.SourceId = "MS-1";
    second.CveId = "CVE-2";
    // Present before the load, to show that loading adds to the lists instead of replacing them.
    values_.AddSources("earlier");
    (void)RoundTrip({first, second});

    // "Security Updates" is listed without its last word, while "Updates" alone is kept whole.
    EXPECT_EQ(values_.Categories(), (std::vector<std::string>{"Security", "Updates"}));
    EXPECT_EQ(values_.Products(), (std::vector<std::string>{"Office 2016", "Windows 10"}));
    EXPECT_EQ(values_.ProductFamilies(), std::vector<std::string>{"Office, Windows"});
    EXPECT_EQ(values_.CveIds(), (std::vector<std::string>{"CVE-1", "CVE-2"}));
    EXPECT_EQ(values_.Sources(), std::vector<std::string>{"earlier"});
    EXPECT_EQ(values_.SourceIds(), std::vector<std::string>{"MS-1"});
    EXPECT_EQ(values_.Severities(), std::vector<std::string>{"Critical"});
}

TEST_F(MendulesTableTest, VerboseLoadCountsTheSitesMendules) {
    (void)RoundTrip({MenduleWithEveryText(1, std::nullopt), MenduleWithEveryText(2, "")});
    for (const Verbosity verbosity : {Verbosity::Quiet, Verbosity::Verbose}) {
        // A new capture for each pass, so the Quiet pass cannot leave lines for the Verbose one.
        testing_support::LogCapture log({"debug"});
        EXPECT_EQ(Load(3, verbosity).size(), 2u);
        const std::vector<std::string> expected =
            verbosity == Verbosity::Verbose ? std::vector<std::string>{"debug:  mendules loaded=2"}
                                            : std::vector<std::string>{};
        EXPECT_EQ(log.Lines(), expected);
    }
}

TEST_F(MendulesTableTest, DeletionRemovesTheMendulesAndTheirReferences) {
    // The same record goes into sites 3 and 4, so a deletion that matched on the Mendule ID alone
    // would empty both.
    MenduleRecord mendule = MenduleWithEveryText(1, std::nullopt);
    mendule.Files = {{"aa", "1"}};
    mendule.ManualFiles = {{"bb", "2"}};
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*remove)(SQLiteConnection&);
        NullableTexts remainingSites;
    };
    const Case cases[] = {
        {"one site", [](SQLiteConnection& connection) { DeleteSiteMendules(connection, 3); },
         NullableTexts{"4"}},
        {"every site", [](SQLiteConnection& connection) { DeleteAllMendules(connection); },
         NullableTexts{}},
    };
    // The first case leaves site 4's rows behind; the second saves both sites again, replacing
    // those rows by key.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        (void)RoundTrip({mendule}, 3);
        (void)RoundTrip({mendule}, 4);
        {
            SQLiteConnection connection = Connect();
            row.remove(connection);
        }
        EXPECT_EQ(Query("select distinct SiteId from MENDULES"), row.remainingSites);
        // Each site has a file and a manual file reference, so this fails if either kind survives
        // the deletion.
        EXPECT_EQ(Query("select distinct SiteId from MENDULEURLS"), row.remainingSites);
    }
}

// Saving does not create the table on demand: CreateMendulesTable has to run first.
TEST_F(MendulesTableTest, SavingWithoutTheTableFails) {
    SQLiteConnection connection = Connect();
    EXPECT_THROW(SaveSiteMendules(connection, {MenduleWithEveryText(1, std::nullopt)}, 3),
                 SQLite::Error);
}

}  // namespace
