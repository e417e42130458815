/*
 * Runs the checks against a fixture database whose tables and properties each test changes through
 * SQL, then looks at the exception type or the exact message. Some tests call one check by itself,
 * others go through the full connect and so depend on the earlier checks passing. The last two
 * tests need no database and cover the collation parser and the locale table.
 */
#include "serverdb/checks/server_database_connect.h"

#include <gtest/gtest.h>

#include <optional>

#include "foundation/log/requirement.h"
#include "foundation/text/numerals.h"
#include "serverdb/checks/action_site_check.h"
#include "serverdb/checks/code_page_check.h"
#include "serverdb/checks/database_version_check.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "testing/scoped_environment.h"
#include "testing/server_database_fixture.h"

namespace {

using testing_support::ServerDatabaseTest;

class DatabaseChecksTest : public ServerDatabaseTest {
protected:
    DatabaseChecksTest() {
        // The fixture's collation is CP1; this process converts in 1252 for these tests.
        codePage_.emplace("DEBUG_CODEPAGE", "1252");
    }

    // The version check with a cache of its own, so that each test sees its database.
    void CheckVersion() {
        // A fresh cache starts unchecked, so the admin field is queried on each call, even twice
        // within one test.
        DatabaseConsistencyCache cache;
        const auto database = Open();
        CheckDatabaseVersion(database->GetConnectionHandle(), cache);
    }

    // As a member it keeps the setting in place for the whole test; the code page test lays its
    // own value over it for each case.
    std::optional<testing_support::ScopedEnvironment> codePage_;
};

TEST_F(DatabaseChecksTest, ConnectsToAnInitialisedDatabaseOfTheRequiredVersion) {
    // The third part of the version is not compared, so this text meets the required 9.106.
    Sql("UPDATE DBINFO SET Version = 'Razazirevu 9.106.3'");
    const auto database = ConnectToServerDatabase(Settings());
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->IsDXQ(), 0);
}

TEST_F(DatabaseChecksTest, VersionTable) {
    struct Case {
        const char* setup;
        const char* expectedMessage;  // nullptr: passes
    };
    // The rows with 9.105 and 10.106 change the minor and the major part in turn. The last three,
    // a second row, no row and no table, must all give the same message.
    const Case cases[] = {
        {"UPDATE DBINFO SET Version = 'Razazirevu 9.106'", nullptr},
        {"UPDATE DBINFO SET Version = 'Razazirevu 9.106.3'", nullptr},
        {"UPDATE DBINFO SET Version = 'Razazirevu 9.105'",
         "Database Error: The database being connected to has a database version of 'Razazirevu "
         "9.105', and this application requires a database version of 'Razazirevu 9.106'."},
        {"UPDATE DBINFO SET Version = 'Razazirevu 10.106'",
         "Database Error: The database being connected to has a database version of 'Razazirevu "
         "10.106', and this application requires a database version of 'Razazirevu 9.106'."},
        {"INSERT INTO DBINFO VALUES ('Razazirevu 9.106')",
         "Database Error: The database is not initialized."},
        {"DELETE FROM DBINFO", "Database Error: The database is not initialized."},
        {"DROP TABLE DBINFO", "Database Error: The database is not initialized."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.setup);
        // Rebuilt for each case, because earlier cases change, empty or drop the table.
        Sql("DROP TABLE IF EXISTS DBINFO; CREATE TABLE DBINFO (Version varchar(64));"
            "INSERT INTO DBINFO VALUES ('Razazirevu 9.106')");
        Sql(row.setup);
        if (row.expectedMessage == nullptr) {
            EXPECT_NO_THROW(CheckVersion());
            continue;
        }
        try {
            CheckVersion();
            // ADD_FAILURE lets the remaining cases run, whereas FAIL would return from the test.
            ADD_FAILURE() << "no exception";
        } catch (const DatabaseConnectionError& error) {
            EXPECT_EQ(error.GetMessageText(), row.expectedMessage);
        }
    }
}

TEST_F(DatabaseChecksTest, BadVersionCarriesBothVersions) {
    // The code page check runs first in the full connect and passes here, since the fixture's 1252
    // agrees on both sides; the version check is what throws.
    Sql("UPDATE DBINFO SET Version = 'Razazirevu 9.105'");
    try {
        (void)ConnectToServerDatabase(Settings());
        FAIL() << "connected";
    } catch (const BadDatabaseVersion& error) {
        EXPECT_EQ(error.ActualVersion(), "Razazirevu 9.105");
        EXPECT_EQ(error.RequiredVersion(), "Razazirevu 9.106");
    }
}

TEST_F(DatabaseChecksTest, MalformedVersionTextIsARequirementFailure) {
    // The first text lacks the space that ends the prefix, the second has another prefix, and the
    // third has the right prefix but a version the parser rejects.
    for (const char* version : {"Razazirevu", "Version 9.106", "Razazirevu x.y"}) {
        SCOPED_TRACE(version);
        Sql(std::string("UPDATE DBINFO SET Version = '") + version + "'");
        EXPECT_THROW(CheckVersion(), RequirementFailure);
    }
}

TEST_F(DatabaseChecksTest, UnfinishedUpgradeMarksTheDatabaseInconsistentOnlyWhileLive) {
    // The field starts out marked as deleted and must be ignored; clearing the mark below turns
    // the same row into an unfinished upgrade.
    Sql("INSERT INTO ADMINFIELDS (FieldName, FieldContents, IsDeleted) "
        "VALUES ('PreviousUpgradeNotCompleted', '1', 1)");
    EXPECT_NO_THROW(CheckVersion());
    Sql("UPDATE ADMINFIELDS SET IsDeleted = 0");
    EXPECT_THROW(CheckVersion(), DatabasePartiallyUpgraded);
}

TEST_F(DatabaseChecksTest, ConsistencyAnswerIsKeptByItsCache) {
    DatabaseConsistencyCache cache;
    const auto database = Open();
    CheckDatabaseVersion(database->GetConnectionHandle(), cache);
    Sql("INSERT INTO ADMINFIELDS (FieldName, FieldContents) VALUES "
        "('PreviousUpgradeNotCompleted', '1')");
    // The first check stored Consistent in this cache, so the field added since is not looked up.
    // With a fresh cache the same database would be refused.
    EXPECT_NO_THROW(CheckDatabaseVersion(database->GetConnectionHandle(), cache));
}

TEST_F(DatabaseChecksTest, MissingOrDuplicatedActionSite) {
    const auto database = Open();
    const DateTime created = CheckActionSite(*database);
    EXPECT_EQ(created.date.year, 2024u);
    EXPECT_EQ(created.time.second, 9);

    // A second row with ID 0, so the check's second Fetch succeeds.
    Sql("INSERT INTO LOCAL_OBJECT_DEFS VALUES (0, '2024-05-06 07:08:09', 'again')");
    try {
        (void)CheckActionSite(*database);
        FAIL() << "no exception";
    } catch (const ODBCException&) {
        // Handlers are tried in order, so an ODBCException fails the test here before the
        // ExceptionPL handler is considered.
        FAIL() << "two rows are not a database error";
    } catch (const ExceptionPL& error) {
        EXPECT_EQ(error.GetMessageText(),
                  "A database query unexpectedly returned too many results.");
    }

    // With no row left, the full connect passes the code page and version checks and stops at the
    // last one.
    Sql("DELETE FROM LOCAL_OBJECT_DEFS");
    EXPECT_THROW((void)ConnectToServerDatabase(Settings()), NoActionSiteFound);
}

TEST_F(DatabaseChecksTest, CodePageOfTheDatabaseMustMatchTheApplications) {
    struct Case {
        const char* collation;
        const char* localeId;
        const char* debugCodePage;  // nullptr: unset, the ANSI code page 65001
        const char* expectedMessage;
    };
    // The second case shows that the collation wins: CP1250 is used although locale 1033 would
    // give 1252. The third and sixth have no "SQL_" prefix and go by locale, 1049 to 1251 and 1041
    // to 932. Locale 99999 is not in the table, so the result is 0 and the check passes even
    // against 65001.
    const Case cases[] = {
        {"SQL_Latin1_General_CP1_CI_AS", "1033", "1252", nullptr},
        {"SQL_Latin1_General_CP1250_CI_AS", "1033", "1250", nullptr},
        {"Latin1_General_CI_AS", "1049", "1251", nullptr},
        {"Latin1_General_CI_AS", "99999", nullptr, nullptr},
        {"SQL_Latin1_General_CP1_CI_AS", "1033", nullptr,
         "Database Error: The code page of this application (65001) does not match the code "
         "page of the database (1252)."},
        {"Latin1_General_CI_AS", "1041", "1252",
         "Database Error: The code page of this application (1252) does not match the code "
         "page of the database (932)."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.collation) + " " + row.localeId);
        // Both properties are set for each case, so none depends on what the case before left
        // behind.
        Sql(std::string("UPDATE FIXTURE_DATABASE_PROPERTIES SET Value = '") + row.collation +
            "' WHERE Name = 'collation';" + "UPDATE FIXTURE_DATABASE_PROPERTIES SET Value = '" +
            row.localeId + "' WHERE Name = 'LCID'");
        // Declared inside the loop so that it covers one case; a null value unsets the variable,
        // hiding the 1252 set by the fixture.
        testing_support::ScopedEnvironment codePage("DEBUG_CODEPAGE", row.debugCodePage);
        const auto database = Open();
        if (row.expectedMessage == nullptr) {
            EXPECT_NO_THROW(CheckCodePage(*database));
            continue;
        }
        try {
            CheckCodePage(*database);
            ADD_FAILURE() << "no exception";
        } catch (const ODBCException& error) {
            EXPECT_EQ(error.GetMessageText(), row.expectedMessage);
        }
    }
}

TEST(CollationNameTest, CodePageOfEachCollationForm) {
    struct Case {
        const char* collation;
        std::uint32_t codePage;
    };
    // Covers both suffix lengths, "_BIN" and the case and accent pair, with numbers of one, three
    // and four digits. CP1 is the one value that is translated, to 1252.
    const Case cases[] = {
        {"SQL_Latin1_General_CP1_CI_AS", 1252}, {"SQL_Latin1_General_CP1250_CI_AS", 1250},
        {"SQL_Latin1_General_CP437_BIN", 437},  {"SQL_Latin1_General_CP1_CS_AS", 1252},
        {"SQL_Polish_CP1250_CS_AS", 1250},      {"SQL_Latin1_General_CP850_BIN", 850},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.collation);
        EXPECT_EQ(CodePageFromCollationName(row.collation), row.codePage);
    }
    // "xx" sits where the digits belong and is no numeral; 99999999999 is one, but exceeds the
    // 32-bit maximum of 4294967295.
    EXPECT_THROW((void)CodePageFromCollationName("SQL_Latin1_General_CPxx_CI_AS"), NotANumeral);
    EXPECT_THROW((void)CodePageFromCollationName("SQL_Latin1_General_CP99999999999_CI_AS"),
                 NumeralTooLarge);
}

TEST(CollationNameTest, LocaleIdentifiersMapToTheirAnsiCodePage) {
    // The last two identifiers, 1 and 0, are not in the table and must give 0 rather than a
    // default code page.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {1033, 1252}, {1031, 1252}, {1049, 1251}, {1041, 932}, {2052, 936}, {1, 0}, {0, 0}};
    for (const auto& [localeId, codePage] : cases) {
        SCOPED_TRACE(localeId);
        EXPECT_EQ(AnsiCodePageOfLocale(localeId), codePage);
    }
}

}  // namespace
