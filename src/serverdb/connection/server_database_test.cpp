/*
 * Runs the path from registry to open connection: values are written to a registry held in memory,
 * ReadServerDatabaseSettings reads them back with a machine key of the test's own,
 * BuildConnectionString turns them into text, and some tests then connect through ODBC, one of
 * them logging in to a shared PostgreSQL server. The fixture makes the login role once and swaps
 * in the registry and key for each test. Covered are the defaults, the obscuring of a clear
 * password, DXQ detection and connection failures.
 */
#include "serverdb/connection/server_database.h"

#include <gtest/gtest.h>

#include "data/settings/setting_obscuring.h"
#include "foundation/errors/failure_context.h"
#include "foundation/registry/registry.h"
#include "foundation/registry/registry_hive.h"
#include "serverdb/checks/server_database_connect.h"
#include "serverdb/connection/connection_string.h"
#include "serverdb/connection/data_source_drivers.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "testing/log_capture.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"
#include "testing/server_database_fixture.h"

namespace {

using testing_support::ServerDatabaseTest;

// A password that would end its attribute, or add others, if written unquoted.
constexpr std::string_view kAwkwardPassword = "pa;ss}w=rd;UID=postgres";

// Settings in a registry of memory and a machine key of this test's own.
class ServerDatabaseSettingsTest : public ServerDatabaseTest {
protected:
    ServerDatabaseSettingsTest() {
        // A static local runs its initialiser once per process, although the fixture is
        // constructed anew for each test.
        static const bool roleMade = [] {
            // The driver keeps the braces of "UID={ferrio}" in the user name. Roles belong
            // to the whole server, which other test processes share: the first one makes it.
            const testing_support::PostgresServer& server = testing_support::SharedPostgresServer();
            // Whether the role already exists or two processes create it at the same moment, the
            // DO block swallows the error, so losing the race is not a failure.
            server.RunSql("postgres",
                          "DO $$ BEGIN CREATE ROLE \"{ferrio}\" LOGIN PASSWORD '" +
                              std::string(kAwkwardPassword) +
                              "'; EXCEPTION WHEN duplicate_object OR unique_violation THEN "
                              "NULL; END $$");
            // The grant covers the tables that exist now, the default privileges those that the
            // same granting role creates later in this database.
            server.RunSql(testing_support::ServerDatabaseName(),
                          "GRANT SELECT ON ALL TABLES IN SCHEMA public TO \"{ferrio}\";"
                          "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON "
                          "TABLES TO \"{ferrio}\"");
            return true;
        }();
        (void)roleMade;
    }

    void SetValue(std::string_view name, std::string_view value) {
        ASSERT_TRUE(WriteRegistryString(RegistryRoot::LocalMachine, ServerDatabaseRegistryKey(),
                                        name, value));
    }
    std::string StoredValue(std::string_view name) {
        std::string value;
        EXPECT_TRUE(ReadRegistryString(RegistryRoot::LocalMachine, ServerDatabaseRegistryKey(),
                                       name, value));
        return value;
    }

    // Order matters from here on: machineKey_ takes its path from scratch_, and hives_ is given
    // machine_ and user_, so each must be constructed after what it uses; destruction runs the
    // other way.
    testing_support::ScratchDirectory scratch_;
    testing_support::ScopedEnvironment machineKey_{"FERRIO_MACHINE_KEY",
                                                   scratch_.Join("machine.key").c_str()};
    MemoryRegistryHive machine_;
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    RegistryHivesOverride hives_{machine_, user_};
};

TEST_F(ServerDatabaseSettingsTest, WithoutTheKeyTheDefaultDataSourceAndNoCredentials) {
    const ServerDatabaseSettings settings = ReadServerDatabaseSettings();
    EXPECT_EQ(settings.dataSourceName, "CVN_cventerprise");
    EXPECT_EQ(settings.user, "");
    EXPECT_EQ(settings.password, "");
    EXPECT_EQ(settings.isDXQ, 0);  // a data source this machine does not define
    EXPECT_EQ(BuildConnectionString(settings, NativeClient::Absent), "DSN=CVN_cventerprise");
}

TEST_F(ServerDatabaseSettingsTest, ClearPasswordIsObscuredInTheRegistryOnFirstRead) {
    SetValue("Password", "plain;text");
    EXPECT_EQ(ReadServerDatabaseSettings().password, "plain;text");
    // Kept for the comparison after the second read: once obscured, the value is opened and not
    // written anew.
    const std::string stored = StoredValue("Password");
    EXPECT_TRUE(IsObscuredSettingText(stored));
    EXPECT_EQ(stored.find("plain"), std::string::npos);
    EXPECT_EQ(ReadServerDatabaseSettings().password, "plain;text");
    EXPECT_EQ(StoredValue("Password"), stored);
}

TEST_F(ServerDatabaseSettingsTest, APasswordThatCannotBeOpenedIsNamedInTheFailure) {
    std::string obscured = ObscureSettingText("secret");
    // A changed character of the sealed bytes: the machine key no longer opens them.
    obscured[obscured.size() / 2] = obscured[obscured.size() / 2] == 'A' ? 'B' : 'A';
    // The changed text must still be taken for an obscured value; were it taken for a clear
    // password, the read would obscure it again and succeed.
    SetValue("Password", obscured);
    try {
        (void)ReadServerDatabaseSettings();
        ADD_FAILURE() << "no failure";
    } catch (const FailureInContext& failure) {
        EXPECT_EQ(failure.GetMessageText(),
                  "The server database's Password under HKEY_LOCAL_MACHINE\\" +
                      ServerDatabaseRegistryKey() +
                      " cannot be opened with this machine's key: it was obscured on another "
                      "machine or under another key, or is damaged: Windows Error 0xd: The data "
                      "is invalid.");
    }
    // A failed read leaves the stored value as it was.
    EXPECT_EQ(StoredValue("Password"), obscured);
}

TEST_F(ServerDatabaseSettingsTest, DataSourceIsDXQWhenItsDriverSaysSo) {
    EXPECT_TRUE(IsDXQDataSource("FerrioDXQ"));
    EXPECT_FALSE(IsDXQDataSource(testing_support::kServerDataSource));
    EXPECT_FALSE(IsDXQDataSource("NoSuchSource"));
    // A name must match in full: "FerrioDX" is only the start of a defined name.
    EXPECT_FALSE(IsDXQDataSource("FerrioDX"));
    EXPECT_EQ(FindNativeClientDriver(), NativeClient::Absent);

    SetValue("DSN", "FerrioDXQ");
    EXPECT_EQ(ReadServerDatabaseSettings().isDXQ, 1);
    EXPECT_EQ(BuildConnectionString(ReadServerDatabaseSettings(), NativeClient::Absent),
              "DSN=FerrioDXQ;Protocol=IPC");
}

TEST_F(ServerDatabaseSettingsTest, AwkwardPasswordConnectsAndStaysOutOfEveryLog) {
    testing_support::LogCapture log({"critical", "debug", "database"});
    SetValue("DSN", "FerrioDXQ");
    SetValue("User", "ferrio");
    SetValue("Password", kAwkwardPassword);
    const ServerDatabaseSettings settings = ReadServerDatabaseSettings();
    ASSERT_EQ(settings.isDXQ, 1);
    // The brace in the password is doubled, so ";UID=postgres" stays inside PWD and the only user
    // is the one from the settings.
    EXPECT_EQ(BuildConnectionString(settings, NativeClient::Absent),
              "DSN=FerrioDXQ;UID={ferrio};PWD={pa;ss}}w=rd;UID=postgres}");

    const auto database = ConnectToServerDatabase(settings);
    ODBCStatement statement(database->GetConnectionHandle());
    statement.ExecuteDirect("select current_user");
    ASSERT_TRUE(statement.Fetch());
    // Had the UID inside the password taken effect, this would be postgres.
    EXPECT_EQ(statement.GetText(1), "{ferrio}");

    ServerDatabaseSettings wrong = settings;
    wrong.password = "wrong;pass}word";
    try {
        (void)OpenServerDatabase(wrong);
        ADD_FAILURE() << "connected with a wrong password";
    } catch (const ODBCException& error) {
        // Only the part before the brace is searched for, since it reads the same in the raw
        // password and in the quoted one with its doubled brace.
        EXPECT_EQ(std::string(error.GetMessageText()).find("wrong;pass"), std::string::npos);
    }
    for (const std::string& line : log.Lines()) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find("pa;ss"), std::string::npos);
        EXPECT_EQ(line.find("wrong;pass"), std::string::npos);
    }
}

TEST_F(ServerDatabaseSettingsTest, ClosedPortIsAConnectionError) {
    ServerDatabaseSettings settings;
    settings.dataSourceName = testing_support::kClosedPortDataSource;
    try {
        (void)OpenServerDatabase(settings);
        FAIL() << "connected";
    } catch (const DatabaseConnectionError& error) {
        // State 08001 with native error 101 is a connection error by its state alone.
        EXPECT_NE(std::string(error.GetMessageText()).find("(08001: 101)"), std::string::npos)
            << error.GetMessageText();
    }
}

}  // namespace
