/*
 * Runs the object writer against a test database and checks the statements it sends, the rows it
 * leaves and the version it returns. One table-driven test covers both back ends and the ways a
 * kind can be given or absent. Two further tests check that a kind already recorded survives and
 * that a failure in the last statement undoes the earlier ones. Results are read back as text
 * through the fixture's Sql helper, with columns split by bars and rows ended by line breaks.
 */
#include "serverdb/objectrows/external_object_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/content/field_definition_xml.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "testing/log_capture.h"
#include "testing/server_database_fixture.h"

namespace {

using testing_support::ServerDatabaseTest;

constexpr std::string_view kCall = "{call update_objectManyVersion( ?, ?, ?, ? )}";
// Written out here rather than taken from the statement header, so that a change there shows up as
// a failure. The comparison is exact, so the runs of spaces count.
constexpr std::string_view kInsert =
    "INSERT INTO EXTERNAL_OBJECT_DEFS ( Sitename, ID, IsMendule, Version, "
    "ParentID, "
    "CreationTime, Username, ContentType, Name, Fields )                       "
    "    VALUES ( "
    "?,        ?,  ?,        ?,       ?,        ?,            ?,        ?,     "
    "      ?,    ?    "
    "  ) ";
constexpr std::string_view kMergeTemplate = R"(merge into CONTENT_TYPES as T
using (values ( cast(? as integer), cast(? as bigint), cast(? as {kind}), cast(? as integer) ) ) as S
(
  ContentID,
  SiteID,
  Type,
  OldSiteID
)
on
  T.ContentID = S.ContentID and
  T.SiteID = S.SiteID
when not matched then insert
(
  ContentID,
  SiteID,
  Type,
  OldSiteID
)
values
(
  S.ContentID,
  S.SiteID,
  S.Type,
  S.OldSiteID
);)";

// The placeholder {kind} is six characters long, hence the 6. Merge("tinyint") yields "cast(? as
// tinyint)" in the third value. Were the placeholder missing, replace would throw
// std::out_of_range.
std::string Merge(std::string_view type) {
    std::string text(kMergeTemplate);
    text.replace(text.find("{kind}"), 6, type);
    return text;
}

enum class BackEnd { SQLServer, DXQ };

DatabaseObject MakeObject(bool isMendule, std::string_view menduleType) {
    DatabaseObject object;
    object.SiteID = -7;  // recorded zero-extended as the 64-bit site
    // The quote and comment marks would alter a statement if the text were spliced into it; they
    // arrive unchanged only as a bound parameter.
    object.Sitename = "O'Site; --";
    object.ID = 42;
    object.IsMendule = isMendule;
    object.ParentID = 3;
    object.CreationTime = 1714979289'000000;  // 2024-05-06 07:08:09 UTC
    object.Username = "op\xC3\xA9rator";
    object.ContentType = 0x10005;  // low 16 bits only
    object.Name = "Name with 'quotes' and \"more\"";
    object.AddField("Body", "line\nbreak & <markup>");
    // An empty type leaves the field out altogether, which is how the case without a type is made.
    if (!menduleType.empty()) object.AddIndexedField("Mendule Type", 0, menduleType);
    return object;
}

class ExternalObjectDefinitionTest : public ServerDatabaseTest {
protected:
    // Both back ends start from the fixture's settings; DXQ changes only the data source and the
    // flag that selects the merge text.
    static std::unique_ptr<ServerDatabase> OpenAs(BackEnd backEnd) {
        ServerDatabaseSettings settings = Settings();
        if (backEnd == BackEnd::DXQ) {
            settings.dataSourceName = testing_support::kDXQDataSource;
            settings.isDXQ = 1;
        }
        return OpenServerDatabase(settings);
    }
};

// Each case lists the statements expected in order and the resulting content type row as
// ContentID, SiteID, Type and OldSiteID. Site -7 appears as 4294967289, which is 2^32 - 7, and
// again as -7 in the last column. A case that isn't a Mendule expects two statements and no such
// row, even though its object names a type.
TEST_F(ExternalObjectDefinitionTest, WritesRowVersionAndContentTypeVerbatim) {
    const struct {
        const char* name;
        BackEnd backEnd;
        bool isMendule;
        const char* menduleType;
        std::vector<std::string> statements;
        const char* contentTypes;  // CONTENT_TYPES afterwards
    } cases[] = {
        {"SQL Server Mendule",
         BackEnd::SQLServer,
         true,
         "task",
         {std::string(kCall), std::string(kInsert), Merge("tinyint")},
         "42|4294967289|1|-7\n"},
        {"DXQ Mendule",
         BackEnd::DXQ,
         true,
         "ComputerGroup",
         {std::string(kCall), std::string(kInsert), Merge("smallint")},
         "42|4294967289|4|-7\n"},
        {"Mendule without a type",
         BackEnd::SQLServer,
         true,
         "",
         {std::string(kCall), std::string(kInsert), Merge("tinyint")},
         "42|4294967289|0|-7\n"},
        {"Mendule of an unknown type",
         BackEnd::DXQ,
         true,
         "Gadget",
         {std::string(kCall), std::string(kInsert), Merge("smallint")},
         "42|4294967289|0|-7\n"},
        {"not a Mendule",
         BackEnd::SQLServer,
         false,
         "Task",
         {std::string(kCall), std::string(kInsert)},
         ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The cases share object 42, so the tables are emptied each time; otherwise the merge
        // would find the previous case's row and keep its kind. The version row carries the case's
        // own Mendule flag, matching what the writer passes to the procedure.
        Sql("TRUNCATE EXTERNAL_OBJECT_DEFS, CONTENT_TYPES, FIXTURE_OBJECT_VERSIONS;"
            "INSERT INTO FIXTURE_OBJECT_VERSIONS VALUES "
            "('O''Site; --', 42, " +
            std::string(row.isMendule ? "1" : "0") + ", '\\x00000005fffffffe0102')");
        const auto database = OpenAs(row.backEnd);
        const DatabaseObject object = MakeObject(row.isMendule, row.menduleType);
        std::vector<std::string> lines;
        DatabaseObject::VersionVector version{};
        {
            // The capture starts after the database is opened and ends with this block, so
            // statements from opening and from the checks below stay out of the list.
            testing_support::LogCapture log({"database"});
            version = WriteExternalObjectDefinition(*database, object);
            lines = log.Lines();
        }
        // Ten bytes: two whole values, the rest 0.
        DatabaseObject::VersionVector expected{};
        // The bytes are read as big-endian groups of four: 00000005 is 5 and fffffffe is -2. The
        // last two bytes, 0102, don't fill a group and give no value.
        expected[0] = 5;
        expected[1] = -2;
        EXPECT_EQ(version, expected);
        std::vector<std::string> statements;
        for (const std::string& statement : row.statements) {
            statements.push_back("database: " + statement);
        }
        EXPECT_EQ(lines, statements);
        // The stored version has all ten bytes, including the 0102 that the unpacked vector drops,
        // so the row must be written from the raw bytes. The content type reads 5 because 0x10005
        // loses its high bits.
        EXPECT_EQ(Sql("SELECT Sitename, ID, IsMendule, encode(Version, 'hex'), ParentID, "
                      "CreationTime, Username, ContentType, Name FROM "
                      "EXTERNAL_OBJECT_DEFS"),
                  "O'Site; --|42|" + std::string(row.isMendule ? "1" : "0") +
                      "|00000005fffffffe0102|3|2024-05-06 "
                      "07:08:09|op\xC3\xA9rator|5|Name with "
                      "'quotes' and \"more\"\n");
        std::string fields = Sql("SELECT convert_from(Fields, 'UTF8') FROM EXTERNAL_OBJECT_DEFS");
        ASSERT_TRUE(fields.ends_with('\n'));
        // Removes just the line break that ends the row; those inside the field text belong to the
        // value. The assertion above also keeps pop_back from running on an empty string.
        fields.pop_back();
        EXPECT_EQ(ReadFieldsXML(fields), object.Fields);
        EXPECT_EQ(Sql("SELECT ContentID, SiteID, Type, OldSiteID FROM CONTENT_TYPES"),
                  row.contentTypes);
    }
}

// The merge has no branch for a matching row, so the recorded kind 3 stays whatever the object
// names, while the definition row is still inserted.
TEST_F(ExternalObjectDefinitionTest, RecordedContentTypeIsKept) {
    Sql("INSERT INTO CONTENT_TYPES VALUES (42, 4294967289, 3, -7)");
    const auto database = Open();
    (void)WriteExternalObjectDefinition(*database, MakeObject(true, "Task"));
    EXPECT_EQ(Sql("SELECT ContentID, SiteID, Type, OldSiteID FROM CONTENT_TYPES"),
              "42|4294967289|3|-7\n");
    EXPECT_EQ(Sql("SELECT count(*) FROM EXTERNAL_OBJECT_DEFS"), "1\n");
}

TEST_F(ExternalObjectDefinitionTest, AFailingStatementRollsEverythingBack) {
    // The content-type merge, the last statement, fails for kinds above 2.
    Sql("ALTER TABLE CONTENT_TYPES ADD CONSTRAINT fixture_small_kinds CHECK "
        "(Type <= 2)");
    const auto database = Open();
    EXPECT_THROW((void)WriteExternalObjectDefinition(*database, MakeObject(true, "Analysis")),
                 ODBCException);
    Sql("ALTER TABLE CONTENT_TYPES DROP CONSTRAINT fixture_small_kinds");
    // The insert had already run when the merge failed, so a count of 0 shows that it was rolled
    // back.
    EXPECT_EQ(Sql("SELECT count(*) FROM EXTERNAL_OBJECT_DEFS"), "0\n");
    EXPECT_EQ(Sql("SELECT count(*) FROM CONTENT_TYPES"), "0\n");

    // The connection is usable afterwards, outside any transaction.
    (void)WriteExternalObjectDefinition(*database, MakeObject(true, "Baseline"));
    // A single row with kind 2 shows that this write was recorded and that the failed one left
    // nothing beside it.
    EXPECT_EQ(Sql("SELECT Type FROM CONTENT_TYPES"), "2\n");
}

}  // namespace
