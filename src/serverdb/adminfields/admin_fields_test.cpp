/*
 * Checks the mapping from ids to names on its own, then the field reads and updates against a test
 * database. The fixture's constructor inserts the rows, and the tests open a connection and
 * compare what comes back. The last test connects to a different data source and judges the update
 * by the statement text found in the log.
 */
#include "serverdb/adminfields/admin_fields.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "serverdb/adminfields/admin_field_names.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "testing/log_capture.h"
#include "testing/server_database_fixture.h"

namespace {

using testing_support::ServerDatabaseTest;

TEST(AdminFieldNameTest, NamesOfBothTablesAndOutside) {
    // The ids sit on the edges of the ranges: 0 and 58, 59 and 113, 114 alone, with -1 and 115
    // just outside. 46 and 47 are neighbours within the plain table, and 63 and 94 share one name.
    const std::pair<int, const char*> cases[] = {
        {0, "Masthead"},
        {12, "PreviousUpgradeNotCompleted"},
        {46, "PropertyIDMapperRunInterval"},
        {47, "PopulateNextActions"},
        {58, "HideFromFieldFromMasthead"},
        {59, "Z:passwordComplexityDescription"},
        {63, "Z:actionSiteDBQueryTimeoutSecs"},
        {94, "Z:actionSiteDBQueryTimeoutSecs"},
        {113, "Z:enableRESTAPIOperatorID"},
        {114, "PopulateNextDynamicGroups"},
        {115, ""},
        {-1, ""},
    };
    for (const auto& [id, name] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(AdminFieldName(id), name);
    }
}

class AdminFieldsTest : public ServerDatabaseTest {
protected:
    AdminFieldsTest() {
        // The rows are chosen to play against each other: contents of 3000 characters, a deleted
        // field, a "Z:" name, the same prefix in lower case, and a second Masthead that differs
        // only in case.
        Sql("INSERT INTO ADMINFIELDS (FieldName, FieldContents, IsDeleted) VALUES "
            "('Masthead', repeat('m', 3000), 0),"
            "('SiteCertificate', 'deleted certificate', 1),"
            "('Z:loginTimeoutSeconds', '30', 0),"
            "('z:passwordsRemembered', 'lower-case prefix', 0),"
            "('MASTHEAD', 'upper-case twin', 0)");
    }
};

TEST_F(AdminFieldsTest, ReadsOneFieldLiveOrInAnyState) {
    const auto database = Open();
    EXPECT_EQ(ReadAdminField(*database, kAdminFieldMasthead), std::string(3000, 'm'));
    EXPECT_EQ(ReadAdminFieldAnyState(*database, kAdminFieldSiteCertificate), "deleted certificate");
    EXPECT_FALSE(
        ReadAdminFieldOptional(database->GetConnectionHandle(), kAdminFieldSiteCertificate));
    // 66 - 59 = 7 picks "loginTimeoutSeconds", which the fixture stored with its "Z:" prefix.
    EXPECT_EQ(ReadAdminFieldOptional(database->GetConnectionHandle(), 66), "30");

    struct Case {
        int id;
        const char* message;
    };
    const Case missing[] = {
        {kAdminFieldSiteCertificate,
         "The requested AdminField (SiteCertificate) does not exist in the database."},
        {115, "The requested AdminField () does not exist in the database."},
    };
    for (const Case& row : missing) {
        SCOPED_TRACE(row.id);
        try {
            (void)ReadAdminField(*database, row.id);
            // Reached only when the read returns; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const NoSuchAdminFieldException& error) {
            EXPECT_EQ(error.GetMessageText(), row.message);
        }
    }
}

TEST_F(AdminFieldsTest, AllFieldsByNameIgnoringCaseAndThePrefixedOnes) {
    const auto database = Open();
    const AdminFieldMap all = ReadAllAdminFields(*database);
    // Five rows, less the deleted one and less the Masthead twin that shares a key, leave three.
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all.at("masthead"), "upper-case twin");
    EXPECT_EQ(all.count("SiteCertificate"), 0u);

    const AdminFieldMap prefixed = ReadPrefixedAdminFields(*database);
    ASSERT_EQ(prefixed.size(), 1u);
    EXPECT_EQ(prefixed.begin()->first, "loginTimeoutSeconds");
    EXPECT_EQ(prefixed.begin()->second, "30");
}

TEST_F(AdminFieldsTest, UpdateWritesOrRevivesTheField) {
    const auto database = Open();
    // The row exists but is marked deleted, so the plain read that follows succeeds only if the
    // update also clears the mark.
    UpdateAdminFieldById(*database, kAdminFieldSiteCertificate, "new certificate");
    EXPECT_EQ(ReadAdminField(*database, kAdminFieldSiteCertificate), "new certificate");
    // No such row is seeded, so the update has to create it. The semicolon in the name must arrive
    // as data and not end the statement.
    UpdateAdminField(*database, "Brand;New", std::string(5000, 'c'));
    EXPECT_EQ(ReadAdminFieldContents(*database, "Brand;New"), std::string(5000, 'c'));
}

TEST_F(AdminFieldsTest, DXQBackEndSendsItsMergeStatement) {
    ServerDatabaseSettings settings;
    settings.dataSourceName = testing_support::kDXQDataSource;
    settings.isDXQ = 1;
    const auto database = OpenServerDatabase(settings);
    testing_support::LogCapture log({"database"});
    // The statement must be logged even though the update fails, since the test reads the log
    // after the exception. A whole line is matched, down to the trailing space of the merge text.
    EXPECT_THROW(UpdateAdminField(*database, "Masthead", "x"), ODBCException);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "database: merge into adminfields as a using table (values (cast(? as "
                        "varchar(32)),cast(? as clob(2G)))) v(p_FieldName,p_FieldContents) on "
                        "a.FieldName=v.p_FieldName when matched then update set (FieldName, "
                        "FieldContents, ManyVersion,OriginServerID,OriginSequence,IsDeleted)=("
                        "v.p_FieldName,v.p_FieldContents,dbo.fn_IncrementManyVersion( ManyVersion "
                        "),NULL,NULL,0) when not matched then insert(FieldName,FieldContents,"
                        "ManyVersion,IsDeleted) values(v.p_FieldName,v.p_FieldContents,"
                        "dbo.fn_IncrementManyVersion( x'00000000' ),0) "),
              lines.end());
}

}  // namespace
