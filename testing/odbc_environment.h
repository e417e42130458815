#pragma once
// The ODBC configuration of one test binary: odbcinst.ini and odbc.ini in a temporary
// folder, named by ODBCSYSINI and ODBCINI for the process's life. The drivers are the
// installed psqlODBC (Unicode) and SQLite ODBC libraries, the first also under a
// section name that marks it as a DXQ driver. SharedOdbcEnvironment makes it on first
// use, before the driver manager reads anything; data sources are added before their
// first use and never changed, since the driver manager keeps what it has read. One
// thread at a time.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace testing_support {

inline constexpr std::string_view kPostgresDriverSection = "PostgreSQL Unicode";
inline constexpr std::string_view kDXQDriverSection = "Norlund DXQ ODBC Driver - test";
inline constexpr std::string_view kSQLiteDriverSection = "SQLite3";

class OdbcEnvironment {
public:
    OdbcEnvironment();
    ~OdbcEnvironment();
    OdbcEnvironment(const OdbcEnvironment&) = delete;
    OdbcEnvironment& operator=(const OdbcEnvironment&) = delete;

    // A data source of the PostgreSQL server on 127.0.0.1 and the port, through the
    // driver of the given section, logging in as the superuser unless the connection
    // string names a user; replaces one of the same name.
    void AddPostgresDataSource(std::string_view name, int port, std::string_view database,
                               std::string_view driverSection = kPostgresDriverSection);
    // The connection string of an SQLite database file through its driver, without a
    // data source: the driver manager keeps data sources it has read for the process.
    std::string SQLiteConnectionString(const std::filesystem::path& file) const;
    const std::filesystem::path& Folder() const { return folder_; }

private:
    void WriteDataSources() const;

    std::filesystem::path folder_;
    std::map<std::string, std::string, std::less<>> dataSources_;
};

OdbcEnvironment& SharedOdbcEnvironment();

}  // namespace testing_support
