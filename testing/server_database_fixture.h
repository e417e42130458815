#pragma once
// The server database of the tests: one PostgreSQL database with the fixture schema
// (testing/server_database_schema.sql) per test process, copied from the template of the
// run's shared server (testing/postgres_server.h) and reached through the data source
// "FerrioServer" (and "FerrioDXQ"). Each test starts from empty tables, one DBINFO row of the
// required version, the action site's row and a CP1 collation, and runs its own SQL as the
// superuser through an ODBC connection of its own. Header-only: the serverdb test
// binary compiles it with the serverdb library. One test thread.

#include <gtest/gtest.h>
#include <unistd.h>

#include <exception>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "serverdb/connection/server_database.h"
#include "serverdb/odbc/odbc_statement.h"
#include "testing/odbc_environment.h"
#include "testing/postgres_server.h"

namespace testing_support {

inline constexpr std::string_view kServerDataSource = "FerrioServer";
// The same database through a driver section whose name marks it as DXQ.
inline constexpr std::string_view kDXQDataSource = "FerrioDXQ";
// A port on which nothing listens.
inline constexpr std::string_view kClosedPortDataSource = "FerrioClosed";

// This process's own copy of the server template database on the run's shared server,
// dropped at process exit (a test that changes the schema touches no other process).
class ProcessServerDatabase {
public:
    ProcessServerDatabase()
        : name_("ferrio_server_" + std::to_string(getpid()) + "_" +
                std::to_string(std::random_device{}())) {
        SharedPostgresServer().RunSql("postgres", "CREATE DATABASE \"" + name_ + "\" TEMPLATE \"" +
                                                      std::string(kServerTemplateDatabase) + "\"");
    }
    ~ProcessServerDatabase() {
        try {
            SharedPostgresServer().RunSql("postgres",
                                          "DROP DATABASE \"" + name_ + "\" WITH (FORCE)");
        } catch (const std::exception&) {
            // A server gone already took the database with it.
        }
    }
    ProcessServerDatabase(const ProcessServerDatabase&) = delete;
    ProcessServerDatabase& operator=(const ProcessServerDatabase&) = delete;

    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

inline const std::string& ServerDatabaseName() {
    static const ProcessServerDatabase database;
    return database.Name();
}

// Makes the database and its data sources once per test binary, before the driver
// manager reads them.
inline void EnsureServerDatabase() {
    static const bool made = [] {
        const PostgresServer& server = SharedPostgresServer();
        OdbcEnvironment& odbc = SharedOdbcEnvironment();
        odbc.AddPostgresDataSource(kServerDataSource, server.Port(), ServerDatabaseName());
        odbc.AddPostgresDataSource(kDXQDataSource, server.Port(), ServerDatabaseName(),
                                   kDXQDriverSection);
        odbc.AddPostgresDataSource(kClosedPortDataSource, FreeLoopbackPort(), ServerDatabaseName());
        return true;
    }();
    (void)made;
}

class ServerDatabaseTest : public ::testing::Test {
protected:
    ServerDatabaseTest() {
        EnsureServerDatabase();
        admin_ = OpenServerDatabase(Settings());
        Sql("TRUNCATE ADMINFIELDS, LOCAL_OBJECT_DEFS, EXTERNAL_OBJECT_DEFS, VERSIONS, "
            "SITENAMEMAP, SITES, WEBUI_SITES, BLOBFIELDS, REPLICATION_SERVERS, "
            "PENDING_PROPAGATIONS, USERINFO, CUSTOM_SITE_WRITERS, CERTIFICATES, "
            "FETCH_SITES_ROWS, CONTENT_TYPES, FIXTURE_OBJECT_VERSIONS;"
            "DROP TABLE IF EXISTS DBINFO; CREATE TABLE DBINFO (Version varchar(64));"
            "INSERT INTO DBINFO VALUES ('Razazirevu 9.106');"
            "INSERT INTO LOCAL_OBJECT_DEFS VALUES (0, '2024-05-06 07:08:09', 'ActionSite');"
            "UPDATE FIXTURE_DATABASE_PROPERTIES SET Value = 'SQL_Latin1_General_CP1_CI_AS' "
            "WHERE Name = 'collation';"
            "UPDATE FIXTURE_DATABASE_PROPERTIES SET Value = '1033' WHERE Name = 'LCID'");
    }

    // Runs SQL as the superuser; the rows of its result, each row's columns joined by
    // "|" and rows ended by "\n" (NULL as "NULL").
    std::string Sql(std::string_view sql) const {
        ODBCStatement statement(admin_->GetConnectionHandle());
        statement.ExecuteDirect(sql);
        SQLSMALLINT columns = 0;
        statement.Check(SQLNumResultCols(statement.Handle(), &columns));
        std::string rows;
        while (columns > 0 && statement.Fetch()) {
            for (SQLSMALLINT column = 1; column <= columns; ++column) {
                if (column > 1) rows += '|';
                SQLLEN indicator = 0;
                char probe = 0;
                // A zero-length read tells NULL apart from the empty text.
                (void)SQLGetData(statement.Handle(), column, SQL_C_CHAR, &probe, 0, &indicator);
                rows +=
                    indicator == SQL_NULL_DATA ? std::string("NULL") : statement.GetText(column);
            }
            rows += '\n';
        }
        return rows;
    }

    // The settings of a connection through the server's data source as the superuser.
    static ServerDatabaseSettings Settings() {
        ServerDatabaseSettings settings;
        settings.dataSourceName = kServerDataSource;
        return settings;
    }
    static std::unique_ptr<ServerDatabase> Open() { return OpenServerDatabase(Settings()); }

private:
    std::unique_ptr<ServerDatabase> admin_;
};

}  // namespace testing_support
