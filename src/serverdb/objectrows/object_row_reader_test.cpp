/*
 * Checks the row reader against real query results: a full round trip from the object writer, then
 * missing, repeated and malformed rows. The query supplies a constant site ID and latest version,
 * so those two values can be told apart from anything stored. The fixture holds one open database
 * for each test, and its Read helper makes a fresh statement for every lookup.
 */
#include "serverdb/objectrows/object_row_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "model/content/field_definition_xml.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/objectrows/external_object_definition.h"
#include "serverdb/odbc/odbc_parameters.h"
#include "testing/server_database_fixture.h"

namespace {

using testing_support::ServerDatabaseTest;

// The object row of the objects of one ID, the site ID given as the first
// column.
constexpr std::string_view kQuery =
    "SELECT 9, ID, Version, decode('0000000200000003', 'hex'), ParentID, "
    "CreationTime, "
    "Username, ContentType, Name, Fields FROM EXTERNAL_OBJECT_DEFS WHERE ID = "
    "? ORDER BY Name";

class ObjectRowReaderTest : public ServerDatabaseTest {
protected:
    // The parameter is declared beside the statement because it must still exist when the reader
    // executes the query. Its marker number is separate from the column numbers, so 1 here doesn't
    // clash with the reader's column 1.
    std::unique_ptr<DatabaseObject> Read(std::int32_t id,
                                         MenduleObject mendule = MenduleObject::No) {
        ODBCStatement statement(database_->GetConnectionHandle());
        SQLIntegerParameter parameter;
        parameter.Bind(statement, 1, id);
        return ReadDatabaseObjectRow(statement, kQuery, "given site", mendule);
    }

    std::unique_ptr<ServerDatabase> database_ = Open();
};

TEST_F(ObjectRowReaderTest, ReadsBackWhatWasWritten) {
    DatabaseObject written;
    written.Sitename = "ignored: the caller names the site";
    written.ID = 12;
    written.IsMendule = true;
    written.ParentID = -4;
    written.CreationTime = 1714979289'000000;
    // The user name and, below, the object name have exactly the greatest lengths, 32 and 255, so
    // a buffer one character short would cut them.
    written.Username = std::string(32, 'u');
    written.ContentType = 6;
    written.Name = std::string(255, 'n');
    written.AddField("Body", "text with\nline breaks");
    // An empty value and a repeated field name must both come back, in the order they were added.
    written.AddField("Relevance", "");
    written.AddField("Relevance", "second");
    // The writer gets its version from this row, so its key must equal the object's site name, ID
    // and Mendule flag. The bytes 00000007 and 00000008 come back as 7 and 8 in the first version.
    Sql("INSERT INTO FIXTURE_OBJECT_VERSIONS VALUES ('ignored: the caller names "
        "the site', 12, 1, "
        "'\\x0000000700000008')");
    (void)WriteExternalObjectDefinition(*database_, written);

    const auto read = Read(12, MenduleObject::Yes);
    ASSERT_NE(read, nullptr);
    // The 9 is the constant in the query; the definition row holds no site ID.
    EXPECT_EQ(read->SiteID, 9);
    EXPECT_EQ(read->Sitename, "given site");
    EXPECT_EQ(read->ID, 12);
    EXPECT_TRUE(read->IsMendule);
    EXPECT_EQ(read->ParentID, -4);
    EXPECT_EQ(read->CreationTime, written.CreationTime);
    EXPECT_EQ(read->Username, written.Username);
    EXPECT_EQ(read->ContentType, 6);
    EXPECT_EQ(read->Name, written.Name);
    EXPECT_EQ(read->Fields, written.Fields);
    DatabaseObject::VersionVector first{};
    first[0] = 7;
    first[1] = 8;
    DatabaseObject::VersionVector latest{};
    // These come from the query's constant 0000000200000003, not from the stored version, which
    // shows that the two version columns aren't swapped.
    latest[0] = 2;
    latest[1] = 3;
    EXPECT_EQ(read->FirstVersion, first);
    EXPECT_EQ(read->LatestVersion, latest);
}

TEST_F(ObjectRowReaderTest, RowCountsAndBadColumns) {
    // ID 1 is a plain row and ID 2 occurs twice. IDs 3 to 5 each have a NULL in one required
    // column, ID 6 has field text that can't be parsed, and ID 7 has NULL in both text columns.
    Sql("INSERT INTO EXTERNAL_OBJECT_DEFS (Sitename, ID, IsMendule, Version, "
        "ParentID, "
        "CreationTime, Username, ContentType, Name, Fields) VALUES "
        "('s', 1, 0, NULL, 0, '2024-01-02 03:04:05', 'u', 5, 'one', NULL),"
        "('s', 2, 0, NULL, 0, '2024-01-02 03:04:05', 'u', 5, 'a', NULL),"
        "('s', 2, 0, NULL, 0, '2024-01-02 03:04:05', 'u', 5, 'b', NULL),"
        "('s', 3, 0, NULL, NULL, '2024-01-02 03:04:05', 'u', 5, 'null parent', "
        "NULL),"
        "('s', 4, 0, NULL, 0, NULL, 'u', 5, 'null time', NULL),"
        "('s', 5, 0, NULL, 0, '2024-01-02 03:04:05', 'u', NULL, 'null type', "
        "NULL),"
        "('s', 6, 0, NULL, 0, '2024-01-02 03:04:05', 'u', 5, 'bad fields', 'not "
        "xml'),"
        "('s', 7, 0, NULL, 0, '2024-01-02 03:04:05', NULL, 5, NULL, NULL)");

    EXPECT_EQ(Read(99), nullptr);

    const auto one = Read(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Name, "one");
    EXPECT_EQ(one->FirstVersion, DatabaseObject::VersionVector{});  // NULL gives zeros
    EXPECT_TRUE(one->Fields.empty());

    // The text columns aren't bound as required ones, so a NULL there gives an empty string
    // instead of an error.
    const auto nullTexts = Read(7);
    ASSERT_NE(nullTexts, nullptr);
    EXPECT_EQ(nullTexts->Username, "");
    EXPECT_EQ(nullTexts->Name, "");

    // A NULL in a column that must hold a value is the driver's error.
    const struct {
        std::int32_t id;
        const std::type_info* thrown;
        const char* message;  // a part of what() where it matters
    } failures[] = {
        {2, &typeid(UnexpectedResultsException), "too many results"},
        {3, &typeid(ODBCException), ""},
        {4, &typeid(ODBCException), ""},
        {5, &typeid(ODBCException), ""},
        {6, &typeid(InvalidFieldDefinitionXML), "expected <"},
    };
    for (const auto& row : failures) {
        SCOPED_TRACE(row.id);
        try {
            (void)Read(row.id);
            // Reached only when Read returns normally, so a row that is wrongly accepted still
            // fails the test.
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& error) {
            // typeid on the reference gives the class actually thrown, so the match is exact: for
            // ID 2 a plain ODBCException would fail.
            EXPECT_EQ(typeid(error), *row.thrown) << error.what();
            // An empty expected message is found at position 0 in any text, so those rows check
            // only the class.
            EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
