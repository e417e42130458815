#pragma once
// Where and how to reach the server's database. ReadServerDatabaseSettings reads the
// data source name, user and stored password from the machine registry key
// "Software\Corvane\Ruzodazuri Rarede\Database"; a password stored in the clear is
// replaced there by its obscured form first. The clear password lives only in this
// record. Throws Windows::Error when the obscured password cannot be written back or
// opened (a value obscured on another machine). Any thread.

#include <string>
#include <string_view>

inline constexpr std::string_view kDefaultServerDataSourceName = "CVN_cventerprise";

enum class DataSourceUse { DriverAttributes, DataSourceName };
enum class DXQDataSourceUse { Off, DataSourceWithDatabase };

struct ServerDatabaseSettings {
    std::string databaseName;
    std::string server;
    std::string dataSourceName;
    std::string user;
    std::string password;
    std::string port;
    std::string instance;
    DXQDataSourceUse useDataSourceWithDatabase = DXQDataSourceUse::Off;
    DataSourceUse useDataSourceName = DataSourceUse::DataSourceName;
    std::string applicationName;
    std::string extraAttributes;
    int isDXQ = 0;
};

// The registry key of the settings, under the machine root.
std::string ServerDatabaseRegistryKey();

[[nodiscard]] ServerDatabaseSettings ReadServerDatabaseSettings();

// Whether a password is stored in the clear, which the next ReadServerDatabaseSettings
// obscures under the machine key (and so needs the key).
[[nodiscard]] bool StoredPasswordIsInTheClear();
