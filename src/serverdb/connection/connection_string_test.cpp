/*
 * Checks the exact connection strings that BuildConnectionString makes from a settings record and
 * the presence of the native client driver. The first test derives variants by copying a record
 * and changing a few fields, and compares each with its full expected text, so the order of
 * attributes counts as much as their content. The second passes awkward credentials through the
 * whole builder for both back ends, then tries QuoteConnectionStringValue alone on small values.
 */
#include "serverdb/connection/connection_string.h"

#include <gtest/gtest.h>

#include "serverdb/odbc/connection_string_value.h"

namespace {

ServerDatabaseSettings DataSource(std::string_view name, int isDXQ) {
    ServerDatabaseSettings settings;
    settings.dataSourceName = name;
    settings.isDXQ = isDXQ;
    return settings;
}

TEST(ConnectionStringTest, FormsOfTheSettings) {
    struct Case {
        const char* name;
        ServerDatabaseSettings settings;
        NativeClient nativeClient;
        const char* expected;
    };
    ServerDatabaseSettings withUser = DataSource("CVN_cventerprise", 0);
    withUser.user = "sa";
    withUser.password = "secret";
    ServerDatabaseSettings dxqWithUser = withUser;
    dxqWithUser.isDXQ = 1;
    // The empty data source name does not matter here: the DriverAttributes form names a driver
    // and a server instead.
    ServerDatabaseSettings driver = DataSource("", 0);
    driver.useDataSourceName = DataSourceUse::DriverAttributes;
    driver.server = "db.example";
    driver.port = "1433";
    // The same server with the other back end: SQL Server takes the port inside Server as
    // "db.example,1433", DXQ as an attribute of its own, "Port=50000".
    ServerDatabaseSettings dxqDriver = driver;
    dxqDriver.isDXQ = 1;
    dxqDriver.port = "50000";
    // Copied from the record with a user, so dataSourceName is still CVN_cventerprise; the
    // expected text has DSN=CVENT and no port, so neither field shows in this form.
    ServerDatabaseSettings dxqByDatabase = dxqWithUser;
    dxqByDatabase.useDataSourceName = DataSourceUse::DriverAttributes;
    dxqByDatabase.useDataSourceWithDatabase = DXQDataSourceUse::DataSourceWithDatabase;
    dxqByDatabase.port = "50000";
    ServerDatabaseSettings extras = DataSource("X", 0);
    extras.databaseName = "Other";
    extras.applicationName = "Ferrio";
    extras.instance = "I1";
    extras.extraAttributes = "Encrypt=yes";
    const Case cases[] = {
        {"registry defaults", DataSource("CVN_cventerprise", 0), NativeClient::Absent,
         "DSN=CVN_cventerprise"},
        {"native client and a data source", DataSource("CVN_cventerprise", 0),
         NativeClient::Installed, "DSN=CVN_cventerprise"},
        {"DXQ without a user", DataSource("CVN_cventerprise", 1), NativeClient::Absent,
         "DSN=CVN_cventerprise;Protocol=IPC"},
        {"SQL Server with a user", withUser, NativeClient::Absent,
         "DSN=CVN_cventerprise;UID={sa};PWD={secret}"},
        {"DXQ with a user", dxqWithUser, NativeClient::Absent,
         "DSN=CVN_cventerprise;UID={sa};PWD={secret}"},
        {"SQL Server driver", driver, NativeClient::Absent,
         "Driver=SQL Server;Server=db.example,1433;Database=CVEnterprise"},
        {"native client driver", driver, NativeClient::Installed,
         "Driver={SQL Server Native Client 11.0};Server=db.example,1433;Trusted_Connection=yes;"
         "Database=CVEnterprise"},
        {"DXQ driver", dxqDriver, NativeClient::Absent,
         "Driver={Norlund DXQ ODBC Driver - DXQCOPY1};CurrentSchema=DBO;CurrentFunctionPath=DBO;"
         "Hostname=db.example;Protocol=IPC;Database=CVENT;Port=50000"},
        {"DXQ data source named by the database", dxqByDatabase, NativeClient::Absent,
         "DSN=CVENT;CurrentSchema=DBO;CurrentFunctionPath=DBO;UID={sa};PWD={secret}"},
        {"every optional attribute", extras, NativeClient::Absent,
         "DSN=X;Database=Other;APP=Ferrio;Instance=I1;Encrypt=yes"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BuildConnectionString(row.settings, row.nativeClient), row.expected);
    }
}

// A value holding ";" or "}" must neither end its attribute nor add one.
TEST(ConnectionStringTest, CredentialsAreQuotedForEitherBackEnd) {
    for (int isDXQ : {0, 1}) {
        SCOPED_TRACE(isDXQ);
        ServerDatabaseSettings settings = DataSource("S", isDXQ);
        settings.user = "ad}min";
        settings.password = "pw;Database=master;x}";
        // A closing brace inside a value is doubled and the outer one follows, so "x}" ends in
        // three braces and ";Database=master" stays inside PWD.
        EXPECT_EQ(BuildConnectionString(settings, NativeClient::Absent),
                  "DSN=S;UID={ad}}min};PWD={pw;Database=master;x}}}");
    }
    // The smallest cases of the rule: an empty value still gets its braces, and "}" becomes
    // "{}}}", one opening, two for the doubled brace, one closing. An opening brace is not
    // doubled.
    const std::pair<const char*, const char*> values[] = {
        {"", "{}"}, {"a", "{a}"}, {"}", "{}}}"}, {"{a}", "{{a}}}"}, {"a;b=c", "{a;b=c}"}};
    for (const auto& [value, quoted] : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(QuoteConnectionStringValue(value), quoted);
    }
}

}  // namespace
